/*
 * Turns any text into a table name by replacing unsuitable characters one for one, then putting
 * "_" in front when the result starts wrongly or reads as a cell reference.
 */
#include "core/xlsx/names.h"

#include "core/text/char_class.h"
#include "core/text/utf8.h"
#include "core/xlsx/cell_ref.h"

namespace velto::xlsx {
namespace {

// Whether `name` would be read as a cell address ("A1", "XFD100") or an R1C1 reference ("R", "C", "R1C1").
bool looks_like_reference(std::string_view name) {
  if (CellRef::try_parse(name)) return true;
  std::string upper;
  for (char c : name) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper == "R" || upper == "C") return true;
  std::size_t i = 0;
  auto digits = [&] {
    while (i < upper.size() && upper[i] >= '0' && upper[i] <= '9') ++i;
  };
  // Digits are optional after both letters: "R5", "RC" and "r1c" count as references, while "R2D2"
  // fails at the "D".
  if (i < upper.size() && upper[i] == 'R') {
    ++i;
    digits();
    if (i == upper.size()) return true;
    if (upper[i] == 'C') {
      ++i;
      digits();
      return i == upper.size();
    }
    return false;
  }
  if (i < upper.size() && upper[i] == 'C') {
    ++i;
    digits();
    return i == upper.size();
  }
  return false;
}

}  // namespace

std::string sanitize_table_name(std::string_view wanted) {
  std::string out;
  std::size_t characters = 0;
  std::size_t pos = 0;
  while (pos < wanted.size() && characters < 255) {
    const std::size_t start = pos;
    const char32_t cp = text::next_code_point(wanted, pos);
    // A real U+FFFD takes three bytes in UTF-8, so one read from a single byte stands for a
    // malformed byte.
    const bool malformed = cp == 0xFFFD && pos - start == 1;
    const bool keep = !malformed && (text::is_letter(cp) || text::is_digit(cp) || cp == U'_');
    if (keep) out.append(wanted.substr(start, pos - start));
    else out += '_';
    ++characters;
  }
  // Each character leaves at least "_", so only an empty input ends up here.
  if (out.empty()) return "Table";
  std::size_t first_end = 0;
  const char32_t first = text::next_code_point(out, first_end);
  if (!(text::is_letter(first) || first == U'_') || looks_like_reference(out)) {
    out.insert(out.begin(), '_');
    if (characters >= 255) {
      // Keep the limit: drop the last character.
      auto end = out.size();
      while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0u) == 0x80u) --end;
      // The loop stepped back over continuation bytes, so this also cuts the lead byte and a
      // multi-byte character goes as a whole.
      out.resize(end > 0 ? end - 1 : 0);
    }
  }
  return out;
}

}  // namespace velto::xlsx
