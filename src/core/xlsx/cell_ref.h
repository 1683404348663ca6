#pragma once
// Cell addresses of a sheet: 1-based row and column numbers and their A1 text forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::xlsx {

// Largest row and column numbers of a sheet.
inline constexpr std::uint32_t kMaxRows = 1048576;
inline constexpr std::uint32_t kMaxColumns = 16384;

// Column letters of a 1-based column number: 1 gives "A", 27 gives "AA".
std::string column_letters(std::uint32_t column);
// 1-based column number of column letters ("A" gives 1); nullopt for anything else.
std::optional<std::uint32_t> parse_column_letters(std::string_view letters);

struct CellRef {
  std::uint32_t row = 1;  // 1-based
  std::uint32_t col = 1;  // 1-based

  // Parses "B3" (also "$B$3"); throws ValueError on anything else.
  static CellRef parse(std::string_view text);
  static std::optional<CellRef> try_parse(std::string_view text);
  // "B3".
  std::string to_string() const;
  // "$B$3".
  std::string to_absolute_string() const;

  friend bool operator==(const CellRef&, const CellRef&) = default;
};

// A rectangle of cells, both corners included.
struct CellRangeRef {
  CellRef first;
  CellRef last;

  // Parses "A1:C4" or a single cell "B2"; throws ValueError on anything else.
  static CellRangeRef parse(std::string_view text);
  // "A1:C4" ("B2" for a single cell).
  std::string to_string() const;
  // "$A$1:$C$4".
  std::string to_absolute_string() const;

  std::uint32_t rows() const { return last.row - first.row + 1; }
  std::uint32_t columns() const { return last.col - first.col + 1; }
  bool contains(const CellRef& cell) const {
    return cell.row >= first.row && cell.row <= last.row && cell.col >= first.col && cell.col <= last.col;
  }
  bool intersects(const CellRangeRef& other) const {
    return first.row <= other.last.row && other.first.row <= last.row && first.col <= other.last.col &&
           other.first.col <= last.col;
  }

  friend bool operator==(const CellRangeRef&, const CellRangeRef&) = default;
};

}  // namespace velto::xlsx
