/*
 * Converts between UTF-8 and UTF-16 with the Windows conversion calls, on Windows builds only.
 * Both directions call twice: first without a buffer to learn the length, then to fill a string of
 * that size.
 */
#ifdef _WIN32

#include "core/text/wide_text.h"

#include <windows.h>

namespace velto::text {

std::wstring to_wide(std::string_view utf8) {
  // The Windows call treats a zero length as an error, so empty text returns early.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

std::string from_wide(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace velto::text

#endif
