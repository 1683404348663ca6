/*
 * Translates between built-in format ids and codes through one table, and tells date formats from
 * number formats either by id or by scanning the code. The two date tests are independent: a
 * built-in id may be a date format without having a code in the table, as 27 is.
 */
#include "core/xlsx/number_format.h"

#include <array>

namespace velto::xlsx {
namespace {

struct Builtin {
  unsigned id;
  std::string_view code;
};

constexpr std::array<Builtin, 28> kBuiltins{{
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13, "# ?\?/??"},
    {14, "mm-dd-yy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mmss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
}};

}  // namespace

std::optional<std::string_view> builtin_number_format(unsigned id) {
  for (const auto& b : kBuiltins)
    if (b.id == id) return b.code;
  return std::nullopt;
}

// The match is exact, including case and spaces: "0.00" gives 2, "0.000" gives nothing.
std::optional<unsigned> builtin_number_format_id(std::string_view code) {
  for (const auto& b : kBuiltins)
    if (b.code == code) return b.id;
  return std::nullopt;
}

bool is_builtin_date_format(unsigned id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Scans for the first date or time letter outside quotes, escapes and brackets. "[Red]0.00;yyyy"
// is no date: the bracket is skipped and the ";" ends the scan before the "y".
bool is_date_format(std::string_view code) {
  if (code.empty() || code == "General" || code == "@") return false;
  // Only the first section decides (positive numbers).
  bool in_quotes = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (in_quotes) {
      if (c == '"') in_quotes = false;
      continue;
    }
    switch (c) {
      case '"': in_quotes = true; break;
      case '\\':
      case '_':
      case '*': ++i; break;  // the next character is literal or padding
      case ';': return false;
      case '[': {
        const auto close = code.find(']', i);
        if (close == std::string_view::npos) return false;
        const auto inside = code.substr(i + 1, close - i - 1);
        // Elapsed time ([h], [mm], [ss]) is a time; colours, conditions and locales are not.
        if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 'M' ||
                                inside[0] == 's' || inside[0] == 'S'))
          return true;
        // Continues at the "]", which the loop then steps over, so letters inside the brackets are
        // not taken for date parts.
        i = close;
        break;
      }
      case 'd': case 'D': case 'm': case 'M': case 'y': case 'Y': case 'h': case 'H': case 's': case 'S':
        return true;
      case 'e': case 'E':
        // "E+" is scientific notation; a lone "e" is the era year.
        if (i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-')) {
          // Skips the sign as well, so "0.00E+00" runs to its end and counts as a number.
          ++i;
          break;
        }
        return true;
      default: break;
    }
  }
  return false;
}

}  // namespace velto::xlsx
