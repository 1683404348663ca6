/*
 * Translates between A1 addresses and 1-based row and column numbers. Column letters have their
 * own pair of functions, on which CellRef builds; CellRangeRef in turn parses and prints its
 * corners through CellRef. The try_ form reports bad text as nullopt, and the parse functions turn
 * that into a ValueError carrying the text.
 */
#include "core/xlsx/cell_ref.h"

#include "core/error/error.h"

namespace velto::xlsx {

std::string column_letters(std::uint32_t column) {
  std::string letters;
  while (column > 0) {
    // Letters are digits 1 to 26 with no zero, hence the minus one before both the remainder and
    // the division. 28 gives B and leaves 1, which gives A: "AB". Column 0 gives an empty string.
    const std::uint32_t digit = (column - 1) % 26;
    letters.insert(letters.begin(), static_cast<char>('A' + digit));
    column = (column - 1) / 26;
  }
  return letters;
}

std::optional<std::uint32_t> parse_column_letters(std::string_view letters) {
  // Three letters suffice for the largest column, "XFD" = 24*676 + 6*26 + 4 = 16384, and the cap
  // keeps the sum far from overflow.
  if (letters.empty() || letters.size() > 3) return std::nullopt;
  std::uint32_t column = 0;
  for (char c : letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return std::nullopt;
    column = column * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
  }
  if (column > kMaxColumns) return std::nullopt;
  return column;
}

std::optional<CellRef> CellRef::try_parse(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  const std::size_t letters_begin = i;
  while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z'))) ++i;
  const auto column = parse_column_letters(text.substr(letters_begin, i - letters_begin));
  if (!column) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  // A row must have digits and may not begin with zero, which rules out "B", "B0" and "B03".
  if (i >= text.size() || text[i] == '0') return std::nullopt;
  std::uint32_t row = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    row = row * 10 + static_cast<std::uint32_t>(text[i] - '0');
    // Tested after every digit, so a long run of digits is refused before `row` can overflow.
    if (row > kMaxRows) return std::nullopt;
  }
  return CellRef{row, *column};
}

CellRef CellRef::parse(std::string_view text) {
  if (auto ref = try_parse(text)) return *ref;
  throw ValueError("Неверный адрес ячейки: " + std::string(text));
}

std::string CellRef::to_string() const { return column_letters(col) + std::to_string(row); }

std::string CellRef::to_absolute_string() const { return "$" + column_letters(col) + "$" + std::to_string(row); }

CellRangeRef CellRangeRef::parse(std::string_view text) {
  const auto colon = text.find(':');
  // Without a colon substr takes the whole text, and the single cell serves as both corners.
  const auto first = CellRef::try_parse(text.substr(0, colon));
  const auto last = colon == std::string_view::npos ? first : CellRef::try_parse(text.substr(colon + 1));
  // Corners must run from top left to bottom right: "C4:A1" is refused, not swapped. rows() and
  // columns() subtract unsigned numbers and depend on this order.
  if (!first || !last || first->row > last->row || first->col > last->col)
    throw ValueError("Неверный диапазон ячеек: " + std::string(text));
  return {*first, *last};
}

std::string CellRangeRef::to_string() const {
  if (first == last) return first.to_string();
  return first.to_string() + ":" + last.to_string();
}

std::string CellRangeRef::to_absolute_string() const {
  if (first == last) return first.to_absolute_string();
  return first.to_absolute_string() + ":" + last.to_absolute_string();
}

}  // namespace velto::xlsx
