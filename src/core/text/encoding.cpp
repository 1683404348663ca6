/*
 * Turns bytes in a named encoding into UTF-8 and back, with one policy for input that cannot be
 * converted. decode and encode first normalize the name, then take one of three paths: UTF-8 goes
 * through clean_utf8_as, CP1251 through tables built on first use, and other names through a
 * Converter made for that call. A Converter stops at the first bad input and leaves the caller's
 * pointer there; the caller then throws, writes a substitute or skips, and calls it again to go
 * on. The tables are shared between calls and stay constant once built.
 */
#include "core/text/encoding.h"

#include <fmt/format.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/text/utf8.h"

namespace velto::text {
namespace {

// "UTF_8", "utf8", "Windows-1251" → the name iconv knows.
std::string normalize(std::string_view encoding) {
  std::string name;
  for (char c : encoding) {
    if (c == ' ') continue;
    // toupper is undefined for negative values, and plain char may be signed, hence the cast
    // first.
    name.push_back(c == '_' ? '-' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  // decode and encode compare the result with exactly "UTF-8" and "CP1251", so the aliases must
  // collapse here: the loop alone makes "UTF-8" of "utf_8", but "utf8" needs this line.
  if (name == "UTF8") return "UTF-8";
  if (name == "WINDOWS-1251" || name == "CP-1251") return "CP1251";
  return name;
}

#ifdef _WIN32

// Windows has no iconv: single-byte code pages through the system's code page tables. A byte the code
// page leaves undefined comes back from them as the C1 control of the same number; it counts as
// undefined here, as iconv has it, and so does that control when it is to be encoded.
UINT code_page_of(const std::string& name) {
  unsigned number = 0;
  // Succeeds only when the whole text is a number, which is left in `number`; "1251x" ends early
  // and fails.
  const auto digits = [&](std::string_view text) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
  };
  if (name == "KOI8-R") return 20866;
  if (name == "KOI8-U") return 21866;
  if (name == "ASCII" || name == "US-ASCII") return 20127;
  if (name == "LATIN1") return 28591;
  // "ISO-8859-5" gives 28590 + 5 = 28595.
  if (name.rfind("ISO-8859-", 0) == 0 && digits(std::string_view(name).substr(9))) return 28590 + number;
  if (name.rfind("WINDOWS-", 0) == 0 && digits(std::string_view(name).substr(8))) return number;
  if (name.rfind("CP", 0) == 0 && digits(std::string_view(name).substr(2))) return number;
  // Zero means an unknown name; the Converter constructor turns it into a ValueError.
  return 0;
}

bool is_c1_control(char32_t cp) { return cp >= 0x80 && cp <= 0x9F; }

// One side is UTF-8: decoding_ tells whether it is the target, and code_page_ is the other side.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from, std::string_view shown_name)
      : decoding_(to == "UTF-8"), code_page_(code_page_of(decoding_ ? from : to)) {
    // Zero is tested first because Windows reads code page 0 as the system's default one. Pages
    // with longer characters are refused, since convert decodes one byte at a time.
    CPINFO info{};
    if (code_page_ == 0 || !GetCPInfo(code_page_, &info) || info.MaxCharSize != 1)
      throw ValueError(fmt::format("Неизвестная кодировка: {}", shown_name));
  }

  // Converts as much as it can; returns false at an invalid input byte or an unencodable character,
  // with `in` pointing at it.
  bool convert(const char*& in, std::size_t& in_left, std::string& out) {
    while (in_left > 0) {
      if (decoding_) {
        wchar_t unit = 0;
        // The flag makes an undefined byte fail instead of being replaced. `in` moves only after
        // success, so on failure it still points at that byte.
        if (MultiByteToWideChar(code_page_, MB_ERR_INVALID_CHARS, in, 1, &unit, 1) != 1) return false;
        if (static_cast<unsigned char>(*in) >= 0x80 && is_c1_control(unit)) return false;
        append_utf8(out, unit);
        ++in;
        --in_left;
        continue;
      }
      const std::string_view rest(in, in_left);
      std::size_t length = 0;
      const char32_t cp = next_code_point(rest, length);
      // U+FFFD means malformed input here unless the bytes read are its own encoding, EF BF BD.
      if (cp == 0xFFFD && rest.substr(0, length) != "\xEF\xBF\xBD") return false;
      if (is_c1_control(cp)) return false;
      wchar_t units[2];
      int count = 1;
      if (cp > 0xFFFF) {
        // Characters above U+FFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
        // upper bits give 0xD83D and lower ten bits 0xDE00.
        units[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
        units[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        count = 2;
      } else {
        units[0] = static_cast<wchar_t>(cp);
      }
      char bytes[4];
      BOOL substituted = FALSE;
      // Without the flag Windows may write a similar-looking character and report no loss. With
      // it, such a character sets `substituted` and counts as unencodable.
      const int written =
          WideCharToMultiByte(code_page_, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes, nullptr, &substituted);
      if (written <= 0 || substituted) return false;
      out.append(bytes, static_cast<std::size_t>(written));
      in += length;
      in_left -= length;
    }
    return true;
  }

 private:
  bool decoding_;
  UINT code_page_;
};

#else

// Owns the iconv handle. Copying is deleted because two copies would close the same handle twice.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from, std::string_view shown_name) {
    // iconv_open takes the target first, then the source. When it fails, the throw leaves the
    // constructor, so the destructor never runs on the invalid handle.
    handle_ = iconv_open(to.c_str(), from.c_str());
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw ValueError(fmt::format("Неизвестная кодировка: {}", shown_name));
  }
  ~Converter() { iconv_close(handle_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at an invalid or incomplete input sequence, with `in`
  // pointing at it.
  bool convert(const char*& in, std::size_t& in_left, std::string& out) {
    char buffer[4096];
    while (in_left > 0) {
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      // iconv's signature wants a non-const pointer, though it only reads the input.
      auto* in_ptr = const_cast<char*>(in);
      const std::size_t rc = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
      // Saved at once, because the append below may allocate and change errno.
      const int error = errno;
      in = in_ptr;
      // Output written before a stop is kept, so `out` matches the input consumed so far.
      out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      if (rc != static_cast<std::size_t>(-1)) continue;
      // The buffer was full, which is no error in the input: go round again with it emptied.
      if (error == E2BIG) continue;
      return false;
    }
    return true;
  }

 private:
  iconv_t handle_;
};

#endif

// UTF-8 to UTF-8: only malformed bytes need handling (each one counts as one bad character).
template <class Failure>
std::string clean_utf8_as(std::string_view bytes, ErrorMode errors, std::string_view encoding,
                          std::string_view replacement) {
  if (is_valid_utf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t pos = 0; pos < bytes.size();) {
    // next_code_point moves pos past what it read, so begin to pos spans one character or one
    // malformed piece.
    const std::size_t begin = pos;
    const char32_t cp = next_code_point(bytes, pos);
    const bool bad = cp == 0xFFFD && bytes.substr(begin, pos - begin) != "\xEF\xBF\xBD";
    if (!bad) {
      out.append(bytes.substr(begin, pos - begin));
    } else if (errors == ErrorMode::strict) {
      // Failure is DecodingError from decode and EncodingError from encode; the position is a byte
      // offset counted from 0.
      throw Failure(fmt::format("Байт 0x{:02x} в позиции {} не является частью символа {}",
                                static_cast<unsigned char>(bytes[begin]), begin, encoding));
    } else if (errors == ErrorMode::replace) {
      out.append(replacement);
    }
  }
  return out;
}

// UTF-8 of the CP1251 bytes 0x80–0xFF, made once from iconv's own conversion of each byte; empty
// where the byte is no character. Both directions go by the table: iconv's per-call and per-byte
// costs told on long texts and on many short ones.
using HighByteTable = std::array<std::string, 128>;

// Built on the first call; C++ makes that initialization safe between threads. Byte 0xC0 has index
// 0x40 and holds D0 90, the UTF-8 of U+0410.
const HighByteTable& cp1251_high_bytes() {
  static const HighByteTable table = [] {
    HighByteTable high;
    Converter converter("UTF-8", "CP1251", "cp1251");
    for (std::size_t b = 0; b < high.size(); ++b) {
      const char byte = static_cast<char>(0x80 + b);
      const char* in = &byte;
      std::size_t left = 1;
      std::string utf8;
      // A byte that fails to convert keeps its empty string, which decode_by_table takes as
      // undefined.
      if (converter.convert(in, left, utf8)) high[b] = std::move(utf8);
    }
    return high;
  }();
  return table;
}

// Copies runs of ASCII whole and looks up only the high bytes. In "a", 0xC0, "b" the high byte at
// index 1 first flushes "a", then adds its own UTF-8 and sets ascii_from to 2; the last append
// adds "b".
std::string decode_by_table(std::string_view bytes, const HighByteTable& high, ErrorMode errors,
                            std::string_view encoding) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  std::size_t ascii_from = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) continue;
    out.append(bytes.substr(ascii_from, i - ascii_from));
    // Moved before the byte is judged, so a bad byte stays out of the next run in replace and
    // ignore modes too.
    ascii_from = i + 1;
    if (const std::string& utf8 = high[byte - 0x80]; !utf8.empty()) {
      out.append(utf8);
    } else if (errors == ErrorMode::strict) {
      throw DecodingError(
          fmt::format("Байт 0x{:02x} в позиции {} не декодируется в кодировке {}", byte, i, encoding));
    } else if (errors == ErrorMode::replace) {
      append_utf8(out, 0xFFFD);
    }
  }
  out.append(bytes.substr(ascii_from));
  return out;
}

// The CP1251 byte of each character of the table, sorted by code point.
using CharacterBytes = std::vector<std::pair<char32_t, char>>;

// Inverts the decoding table, so both directions agree on which characters exist.
const CharacterBytes& cp1251_character_bytes() {
  static const CharacterBytes bytes = [] {
    CharacterBytes out;
    const HighByteTable& high = cp1251_high_bytes();
    for (std::size_t b = 0; b < high.size(); ++b) {
      if (high[b].empty()) continue;
      std::size_t pos = 0;
      out.emplace_back(next_code_point(high[b], pos), static_cast<char>(0x80 + b));
    }
    // The binary search in encode_by_table relies on this order.
    std::sort(out.begin(), out.end());
    return out;
  }();
  return bytes;
}

std::string encode_by_table(std::string_view text, const CharacterBytes& bytes, ErrorMode errors,
                            std::string_view encoding) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    // ASCII is the same byte in CP1251, so the table holds only the upper half.
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      out += text[pos++];
      continue;
    }
    const std::size_t begin = pos;
    const char32_t cp = next_code_point(text, pos);
    const bool malformed = cp == 0xFFFD && text.substr(begin, pos - begin) != "\xEF\xBF\xBD";
    const auto found = std::lower_bound(bytes.begin(), bytes.end(), cp,
                                        [](const std::pair<char32_t, char>& entry, char32_t c) { return entry.first < c; });
    if (!malformed && found != bytes.end() && found->first == cp) {
      out += found->second;
    } else if (errors == ErrorMode::strict) {
      const std::string character(text.substr(begin, pos - begin));
      throw EncodingError(fmt::format("Символ «{}» (U+{:04X}) в позиции {} не кодируется в кодировке {}", character,
                                      static_cast<unsigned>(cp), begin, encoding));
    } else if (errors == ErrorMode::replace) {
      // One mark for each character, not for each byte: "é" is two bytes of UTF-8 and becomes a
      // single "?".
      out += '?';
    }
  }
  return out;
}

}  // namespace

// The match is exact, so "Strict" fails.
ErrorMode parse_error_mode(std::string_view name) {
  if (name == "strict") return ErrorMode::strict;
  if (name == "replace") return ErrorMode::replace;
  if (name == "ignore") return ErrorMode::ignore;
  throw ValueError(fmt::format("Неизвестный режим обработки ошибок кодировки: {}", name));
}

bool is_utf8_name(std::string_view encoding) { return normalize(encoding) == "UTF-8"; }

// Only the spellings that normalize folds together are equal; nothing checks that the encoding
// exists.
bool same_encoding(std::string_view a, std::string_view b) { return normalize(a) == normalize(b); }

std::string decode(std::string_view bytes, std::string_view encoding, ErrorMode errors) {
  const std::string from = normalize(encoding);
  if (from == "UTF-8") return clean_utf8_as<DecodingError>(bytes, errors, encoding, "\uFFFD");
  if (from == "CP1251") return decode_by_table(bytes, cp1251_high_bytes(), errors, encoding);
  // Throws a ValueError for an unknown name even when there are no bytes to decode.
  Converter converter("UTF-8", from, encoding);
  std::string out;
  out.reserve(bytes.size() * 2);
  const char* in = bytes.data();
  std::size_t left = bytes.size();
  // convert returns false only with input left, so *in can be read and one byte skipped. It
  // appends to `out`, so each call carries on from the last.
  while (!converter.convert(in, left, out)) {
    if (errors == ErrorMode::strict)
      throw DecodingError(fmt::format("Байт 0x{:02x} в позиции {} не декодируется в кодировке {}",
                                      static_cast<unsigned char>(*in), in - bytes.data(), encoding));
    if (errors == ErrorMode::replace) append_utf8(out, 0xFFFD);
    // Only one byte is passed over, and decoding restarts at the next; a broken multi-byte
    // sequence can therefore give several U+FFFD.
    ++in;
    --left;
  }
  return out;
}

std::string encode(std::string_view text, std::string_view encoding, ErrorMode errors) {
  const std::string to = normalize(encoding);
  if (to == "UTF-8") return clean_utf8_as<EncodingError>(text, errors, encoding, "?");
  if (to == "CP1251") return encode_by_table(text, cp1251_character_bytes(), errors, encoding);
  Converter converter(to, "UTF-8", encoding);
  std::string out;
  out.reserve(text.size());
  const char* in = text.data();
  std::size_t left = text.size();
  while (!converter.convert(in, left, out)) {
    // Skip the whole character that could not be written (one byte when the UTF-8 itself is broken).
    std::size_t pos = static_cast<std::size_t>(in - text.data());
    const std::size_t begin = pos;
    // The converter stopped at the first byte of the character, so reading from that offset gives
    // it whole for the message and the skip.
    const char32_t cp = next_code_point(text, pos);
    if (errors == ErrorMode::strict) {
      const std::string character(text.substr(begin, pos - begin));
      throw EncodingError(fmt::format("Символ «{}» (U+{:04X}) в позиции {} не кодируется в кодировке {}", character,
                                      static_cast<unsigned>(cp), begin, encoding));
    }
    if (errors == ErrorMode::replace) out.push_back('?');
    in = text.data() + pos;
    // Pointer and count are both rebuilt from pos and must stay in step.
    left = text.size() - pos;
  }
  return out;
}

std::string decode_cp1251(std::string_view bytes, ErrorMode errors) { return decode(bytes, "cp1251", errors); }

std::string encode_cp1251(std::string_view text, ErrorMode errors) { return encode(text, "cp1251", errors); }

DecodedText decode_utf8_or_cp1251(std::string_view bytes) {
  // UTF-8 must be tried first, because CP1251 accepts nearly any bytes: D0 90 is one letter in
  // UTF-8 but also two valid CP1251 characters. Pure ASCII is reported as "utf-8".
  if (is_valid_utf8(bytes)) return {std::string(bytes), "utf-8"};
  return {decode_cp1251(bytes), "cp1251"};
}

}  // namespace velto::text
