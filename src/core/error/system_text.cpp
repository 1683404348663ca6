#include "core/error/system_text.h"

#include "core/text/utf8.h"

#ifdef _WIN32
#include <windows.h>

#include "core/text/wide_text.h"
#endif

namespace velto {

std::string system_text(std::string_view text) {
  if (text::is_valid_utf8(text)) return std::string(text);
#ifdef _WIN32
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (n > 0) {
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
    return text::from_wide(wide);
  }
#endif
  return text::encode_utf8(text::code_points(text));
}

std::string error_code_text(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length > 0 && buffer) {
      std::wstring_view message(buffer, length);
      while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
      std::string out = text::from_wide(message);
      LocalFree(buffer);
      return out;
    }
    if (buffer) LocalFree(buffer);
  }
#endif
  return system_text(error.message());
}

std::string exception_text(const std::exception& error) { return system_text(error.what()); }

}  // namespace velto
