/*
 * Turns text from the system into well-formed UTF-8. system_text passes good input through, tries
 * the ANSI code page on Windows, and otherwise replaces bad bytes; sequence_length decides what is
 * well formed for both the check and the replacement. Windows system messages are fetched as
 * UTF-16 and converted directly by utf8_of, while other messages and what() texts go through
 * system_text.
 */
#include "core/error/system_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

// The text layer reports its own faults through this one, so the few UTF-8 steps needed here are its own.
namespace velto {
namespace {

// Length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  // These bounds apply to the second byte only. Raising `low` for E0 and F0 rejects overlong
  // forms, lowering `high` for ED rejects surrogates, and for F4 it rejects values above U+10FFFF.
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must precede the reads below, so that a sequence cut off at the end of the text is not read
  // past it.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

bool is_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Every byte that starts no well-formed sequence becomes U+FFFD.
std::string with_replacements(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = sequence_length(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so a good character after a broken lead survives: E2 41 gives
      // U+FFFD and then "A".
      ++at;
    } else {
      out.append(text.substr(at, length));
      at += length;
    }
  }
  return out;
}

#ifdef _WIN32
std::string utf8_of(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  // The first call measures, the second fills. With an explicit length no terminating zero is
  // counted.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}
#endif

}  // namespace

std::string system_text(std::string_view text) {
  // Checked first, since UTF-8 bytes read in the ANSI code page would come out as wrong letters.
  if (is_utf8(text)) return std::string(text);
#ifdef _WIN32
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (n > 0) {
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
    return utf8_of(wide);
  }
#endif
  return with_replacements(text);
}

std::string error_code_text(const std::error_code& error) {
#ifdef _WIN32
  if (error.category() == std::system_category()) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the function stores the address of its own block in `buffer`, hence the
    // cast and the LocalFree; IGNORE_INSERTS keeps it from looking for arguments to placeholders
    // such as %1.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length > 0 && buffer) {
      std::wstring_view message(buffer, length);
      while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.remove_suffix(1);
      // `message` only views the buffer, so it is converted before the buffer is freed.
      std::string out = utf8_of(message);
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
