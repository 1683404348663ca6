#include "core/text/case.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velto::text {
namespace {

icu::UnicodeString to_unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string to_utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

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
  return to_utf8(to_unicode(text).toLower(icu::Locale::getRoot()));
}

std::string to_upper(std::string_view text) {
  if (is_ascii(text)) return ascii_mapped(text, 'a', 'z', 'A');
  return to_utf8(to_unicode(text).toUpper(icu::Locale::getRoot()));
}

std::string casefold(std::string_view text) {
  if (is_ascii(text)) return to_lower(text);
  return to_utf8(to_unicode(text).foldCase(U_FOLD_CASE_DEFAULT));
}

bool iequals(std::string_view a, std::string_view b) { return a == b || casefold(a) == casefold(b); }

}  // namespace velto::text
