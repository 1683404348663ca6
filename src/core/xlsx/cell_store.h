#pragma once
// The cells of one worksheet as stored: rows sorted by number, each with its cells sorted by column,
// and the texts and formulas the cells point to. Values are kept in the file's own terms (shared
// string indexes, serial numbers); turning them into cell values is the worksheet's job.

#include <cstdint>
#include <string>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/style.h"

namespace velto::xlsx {

class CellStore {
 public:
  enum class Kind : std::uint8_t { empty, boolean, integer, real, shared_string, inline_string, error, formula_text };
  static constexpr std::uint32_t kNoFormula = 0xFFFFFFFFu;

  struct Cell {
    union {
      std::int64_t i;
      double d;
      std::uint32_t index;  // shared string, or text of this sheet
      bool b;
    } v{};
    std::uint32_t col = 0;
    StyleId style = 0;
    std::uint32_t formula = kNoFormula;
    Kind kind = Kind::empty;
  };
  struct Row {
    std::uint32_t index = 0;
    std::vector<Cell> cells;  // sorted by column
    double height = 0.0;
    StyleId style = 0;
    std::uint8_t outline_level = 0;
    bool custom_height = false;
    bool hidden = false;
    bool custom_format = false;
    bool collapsed = false;
  };
  struct Formula {
    std::string text;
    std::string attributes;  // raw attributes of <f> as written (" t=\"shared\" si=\"0\"")
    bool computed_on_save = false;  // set by the program: its value is computed when the workbook is saved
  };

  const std::vector<Row>& rows() const { return rows_; }
  const Row* find_row(std::uint32_t row) const;
  Row& row_for_write(std::uint32_t row);
  const Cell* find_cell(CellRef cell) const;
  Cell& cell_for_write(CellRef cell);
  // Appends a row past the last one (the reader's path; rows out of order are sorted by sort_rows).
  Row& append_row(Row row);
  void sort_rows();
  // Drops every row (the texts and formulas they pointed to stay): the rows of a streamed sheet once
  // they are written.
  void clear_rows() { std::vector<Row>().swap(rows_); }

  std::uint32_t add_text(std::string text);
  const std::string& text(std::uint32_t index) const { return texts_.at(index); }
  std::uint32_t add_formula(Formula formula);
  const Formula& formula(std::uint32_t index) const { return formulas_.at(index); }
  // Removes the cell's formula; when it is the master of a shared formula, the cells sharing it keep
  // only their values.
  void drop_formula(Cell& cell);

  // Last row and column holding a cell (0 when there is none).
  std::uint32_t max_row() const;
  std::uint32_t max_col() const;

 private:
  std::vector<Row> rows_;
  std::vector<std::string> texts_;  // inline strings and texts of formula results
  std::vector<Formula> formulas_;
};

}  // namespace velto::xlsx
