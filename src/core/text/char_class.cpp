/*
 * Classifies single code points and lowers them, with one set of functions built on the Windows
 * type tables and another on ICU. The Windows tables are asked for one UTF-16 unit at a time, so
 * code points above 0xFFFF get fixed answers there: neither letter nor digit, unchanged by
 * lowering, and printable unless private or out of range. ICU looks up the category of the whole
 * code point, so the two builds can differ on such characters.
 */
#include "core/text/char_class.h"

#ifdef _WIN32
#include <windows.h>

#include <array>
#include <utility>
#else
#include <unicode/uchar.h>
#endif

namespace velto::text {

#ifdef _WIN32
namespace {

bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The second range is open at the top; is_printable rejects values above 0x10FFFF anyway.
bool is_private_use(char32_t cp) { return (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000; }

// Format characters (Cf) of the basic plane: the system's type tables do not single them out.
bool is_format(char32_t cp) {
  // Both ends of a range are included. The length is written out and must equal the number of
  // ranges: a larger one would add zero pairs that match U+0000.
  static constexpr std::array<std::pair<char32_t, char32_t>, 11> ranges{{{0x00AD, 0x00AD},
                                                                           {0x0600, 0x0605},
                                                                           {0x061C, 0x061C},
                                                                           {0x06DD, 0x06DD},
                                                                           {0x070F, 0x070F},
                                                                           {0x180E, 0x180E},
                                                                           {0x200B, 0x200F},
                                                                           {0x202A, 0x202E},
                                                                           {0x2060, 0x206F},
                                                                           {0xFEFF, 0xFEFF},
                                                                           {0xFFF9, 0xFFFB}}};
  for (const auto& [first, last] : ranges)
    if (cp >= first && cp <= last) return true;
  return false;
}

// CT_CTYPE1 flags of a basic-plane character; 0 for the other planes and for surrogates.
WORD ctype1(char32_t cp) {
  // Must come before the cast, since wchar_t has 16 bits here: 0x1F600 would be cut to 0xF600 and
  // classified as a different character.
  if (cp > 0xFFFF || is_surrogate(cp)) return 0;
  const wchar_t unit = static_cast<wchar_t>(cp);
  WORD type = 0;
  // A failed query gives no flags, so the character counts as neither letter, digit nor printable.
  if (!GetStringTypeW(CT_CTYPE1, &unit, 1, &type)) return 0;
  return type;
}

}  // namespace

// Both flags are masked and compared with the alphabetic one, so a character that carries the
// digit flag as well is not a letter.
bool is_letter(char32_t cp) { return (ctype1(cp) & (C1_ALPHA | C1_DIGIT)) == C1_ALPHA; }

bool is_digit(char32_t cp) { return (ctype1(cp) & C1_DIGIT) != 0; }

bool is_letter_or_number(char32_t cp) { return (ctype1(cp) & (C1_ALPHA | C1_DIGIT)) != 0; }

bool is_printable(char32_t cp) {
  // The plain space is let through first, because the space and blank flags tested below would
  // reject it.
  if (cp == U' ') return true;
  if (cp > 0x10FFFF || is_surrogate(cp) || is_private_use(cp) || is_format(cp)) return false;
  // No table is asked for the higher planes, so even unassigned code points there count as
  // printable.
  if (cp > 0xFFFF) return true;
  const WORD type = ctype1(cp);
  return (type & C1_DEFINED) != 0 && (type & (C1_CNTRL | C1_SPACE | C1_BLANK)) == 0;
}

char32_t lower_char(char32_t cp) {
  if (cp > 0xFFFF || is_surrogate(cp)) return cp;
  const wchar_t unit = static_cast<wchar_t>(cp);
  wchar_t lower = 0;
  // The output has room for one unit, and any result but 1 returns the character unchanged.
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, &unit, 1, &lower, 1, nullptr, nullptr, 0) != 1)
    return cp;
  return static_cast<char32_t>(lower);
}

#else

bool is_letter(char32_t cp) { return u_isalpha(static_cast<UChar32>(cp)); }

bool is_digit(char32_t cp) { return u_isdigit(static_cast<UChar32>(cp)); }

// Takes every number category, not just decimal digits: U+00BD, the half sign, passes here but not
// in is_digit.
bool is_letter_or_number(char32_t cp) {
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool is_printable(char32_t cp) {
  // The plain space belongs to U_SPACE_SEPARATOR, which the switch rejects, so it has to return
  // earlier.
  if (cp == U' ') return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return false;
    default:
      return true;
  }
}

// Uses the simple mapping of one code point to one, so the result never grows as lowering a whole
// text can.
char32_t lower_char(char32_t cp) { return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp))); }

#endif

}  // namespace velto::text
