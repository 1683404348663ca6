#include "core/text/case.h"

#ifdef _WIN32
#include <windows.h>

#include "core/text/wide_text.h"
#else
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#endif

namespace velto::text {
namespace {

#ifdef _WIN32
// The system's own case tables (no ICU on Windows); the invariant locale, as the root locale on Linux.
std::string case_mapped(std::string_view text, DWORD flags) {
  const std::wstring wide = to_wide(text);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int needed = LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), size, nullptr, 0, nullptr, nullptr, 0);
  if (needed <= 0) return std::string(text);
  std::wstring out(static_cast<std::size_t>(needed), L'\0');
  LCMapStringEx(LOCALE_NAME_INVARIANT, flags, wide.data(), size, out.data(), needed, nullptr, nullptr, 0);
  return from_wide(out);
}

std::string unicode_lower(std::string_view text) { return case_mapped(text, LCMAP_LOWERCASE); }
std::string unicode_upper(std::string_view text) { return case_mapped(text, LCMAP_UPPERCASE); }
// Windows has no case folding: the lower case of the upper case comes closest (final sigma joins sigma);
// the sharp s, which the system leaves as it is, folds to "ss" as in full case folding.
std::string unicode_fold(std::string_view text) {
  const std::string lower = unicode_lower(unicode_upper(text));
  std::string out;
  out.reserve(lower.size());
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (lower.compare(i, 2, "\xC3\x9F") == 0) {
      out += "ss";
      ++i;
    } else if (lower.compare(i, 3, "\xE1\xBA\x9E") == 0) {
      out += "ss";
      i += 2;
    } else {
      out += lower[i];
    }
  }
  return out;
}
#else
icu::UnicodeString to_unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string unicode_lower(std::string_view text) { return to_utf8(to_unicode(text).toLower(icu::Locale::getRoot())); }
std::string unicode_upper(std::string_view text) { return to_utf8(to_unicode(text).toUpper(icu::Locale::getRoot())); }
std::string unicode_fold(std::string_view text) { return to_utf8(to_unicode(text).foldCase(U_FOLD_CASE_DEFAULT)); }
#endif

bool is_ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Letters `first`..`last` moved to start at `target`: the fast path for pure ASCII text.
std::string ascii_mapped(std::string_view text, char first, char last, char target) {
  std::string out(text);
  for (char& c : out)
    if (c >= first && c <= last) c = static_cast<char>(c - first + target);
  return out;
}

}  // namespace

std::string ascii_lower(std::string_view text) { return ascii_mapped(text, 'A', 'Z', 'a'); }

std::string to_lower(std::string_view text) {
  if (is_ascii(text)) return ascii_lower(text);
  return unicode_lower(text);
}

std::string to_upper(std::string_view text) {
  if (is_ascii(text)) return ascii_mapped(text, 'a', 'z', 'A');
  return unicode_upper(text);
}

std::string casefold(std::string_view text) {
  if (is_ascii(text)) return to_lower(text);
  return unicode_fold(text);
}

bool iequals(std::string_view a, std::string_view b) { return a == b || casefold(a) == casefold(b); }

}  // namespace velto::text
