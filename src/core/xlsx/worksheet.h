#pragma once
// One worksheet of a workbook: cells with their values, formulas and formats, merged cells, row
// heights, column widths and visibility, frozen panes, worksheet tables, colour scales, comments,
// line charts and page set-up. A sheet read from a file is parsed only as far as it is used, and
// what it holds beyond this model (hyperlinks, validations, drawings, extensions) is written back
// as it was. The cells live in a cell store (read by sheet_data_reader.h, written by
// sheet_data_writer.h), the column formats as column runs, what the features keep in sheet_feature_parts.h.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/cell_store.h"
#include "core/xlsx/cell_value.h"
#include "core/xlsx/column_ranges.h"
#include "core/xlsx/merged_cells.h"
#include "core/xlsx/sheet_feature_parts.h"
#include "core/xlsx/sheet_features.h"
#include "core/xlsx/style.h"

namespace pugi {
class xml_document;
}

namespace velto::xlsx {

// Excel's width of a column that has no width of its own, in characters of the default font.
inline constexpr double kDefaultColumnWidth = 8.43;

class Workbook;
class WorkbookCore;

class Worksheet {
 public:
  Worksheet(const Worksheet&) = delete;
  Worksheet& operator=(const Worksheet&) = delete;
  ~Worksheet();

  const std::string& name() const;
  Workbook& workbook();
  const Workbook& workbook() const;
  SheetState state() const;
  void set_state(SheetState state);

  // ---- cells (rows and columns are 1-based) ----
  CellValue value(CellRef cell) const;
  CellValue value(std::uint32_t row, std::uint32_t col) const { return value(CellRef{row, col}); }
  // Sets a value; a date gets a date format unless the cell already shows dates. An empty value
  // clears the value and keeps the format. NaN clears the value, an infinity becomes "#NUM!".
  void set_value(CellRef cell, const CellValue& value);
  void set_value(std::uint32_t row, std::uint32_t col, const CellValue& value) { set_value(CellRef{row, col}, value); }
  // Formula of a cell without the leading "=", nullopt when it holds none.
  std::optional<std::string> formula(CellRef cell) const;
  // Sets a formula ("SUM(A1:A3)"; a leading "=" is dropped). Saving stores its computed value beside it
  // (formula_eval.h says which formulas are computed); one outside that has no value until a spreadsheet
  // program computes it.
  void set_formula(CellRef cell, std::string_view formula);
  // Whether the sheet holds a record for the cell (a value, a formula or a format).
  bool has_cell(CellRef cell) const;

  // Appends a row under the last used row, its first value in `first_col`, every cell with `style`.
  void append_row(std::span<const CellValue> values, StyleId style = 0, std::uint32_t first_col = 1);

  // Calls fn(cell, value) for every cell with a record, row by row from left to right.
  void for_each_cell(const std::function<void(CellRef, const CellValue&)>& fn) const;

  // Last row and column holding a cell record (0 for an empty sheet).
  std::uint32_t max_row() const;
  std::uint32_t max_col() const;

  // ---- rows produced while saving ----
  // The sheet's rows come from `next` while the workbook is saved, so that a large sheet is never held
  // whole: each call adds the rows below those of the calls before through the calls above and returns
  // false once there are none; its rows are written and dropped before the next call. What precedes the
  // rows in the file (column widths, frozen panes) is set before saving; merges and colour scales may be
  // added by `next`, a merge then only being recorded (its covered cells are the caller's). Only a new
  // sheet streams, and only once: a second save writes it again from nothing, so reopen the file instead.
  using RowProducer = std::function<bool(Worksheet&)>;
  void stream_rows(RowProducer next);
  bool streams_rows() const { return static_cast<bool>(row_producer_); }

  // ---- formats ----
  StyleId style_id(CellRef cell) const;
  void set_style_id(CellRef cell, StyleId style);
  Style style(CellRef cell) const;
  void set_style(CellRef cell, const Style& style);
  // Changes the format of every cell of the block (cells are created where none exist); `change`
  // runs once per distinct format met, so large blocks stay fast.
  void update_style(const CellRangeRef& block, const std::function<void(Style&)>& change);

  // ---- merged cells ----
  // Merges a block: the top-left cell keeps its value, the others keep only their formats. A block
  // overlapping an existing merged block raises ValueError.
  void merge(const CellRangeRef& block);
  void unmerge(const CellRangeRef& block);
  const std::vector<CellRangeRef>& merged_ranges() const;
  // Whether a cell lies inside a merged block other than at its top-left corner.
  bool is_merge_covered(CellRef cell) const;

  // ---- rows and columns ----
  void set_row_height(std::uint32_t row, double points);
  std::optional<double> row_height(std::uint32_t row) const;
  void set_row_hidden(std::uint32_t row, bool hidden);
  bool row_hidden(std::uint32_t row) const;
  // Width in characters of the default font (kDefaultColumnWidth where the sheet sets none).
  void set_column_width(std::uint32_t col, double width);
  std::optional<double> column_width(std::uint32_t col) const;
  void set_column_hidden(std::uint32_t col, bool hidden);
  bool column_hidden(std::uint32_t col) const;

  // ---- view ----
  // Freezes the rows above and the columns left of `top_left` ("B2" freezes row 1 and column A);
  // A1 or nullopt removes the frozen panes.
  void freeze_panes(std::optional<CellRef> top_left);
  std::optional<CellRef> frozen_panes() const;

  // ---- tables, colour scales, comments, charts ----
  // Adds a worksheet table; returns the name it got (letters, digits and "_", unique in the workbook).
  // Column titles are taken from the block's first row, made unique and written back as texts.
  std::string add_table(const TableSpec& table);
  std::vector<TableInfo> tables() const;
  void add_color_scale(const CellRangeRef& block, const ColorScale& scale);
  std::vector<ColorScaleInfo> color_scales() const;
  void set_comment(CellRef cell, std::string_view text, std::string_view author = "velto");
  std::optional<std::string> comment(CellRef cell) const;
  void add_line_chart(const LineChart& chart);
  // Number of charts drawn over the sheet (those it already had and the added ones).
  std::size_t chart_count() const;

  // ---- page set-up and print area ----
  void set_page_setup(const PageSetup& setup);
  PageSetup page_setup() const;
  void set_print_area(std::optional<CellRangeRef> block);
  std::optional<CellRangeRef> print_area() const;

 private:
  friend class WorkbookCore;
  friend class Workbook;
  friend class WorkbookFormulas;

  using Kind = CellStore::Kind;
  using Cell = CellStore::Cell;
  using Row = CellStore::Row;
  static constexpr std::uint32_t kNoFormula = CellStore::kNoFormula;
  // An element of the sheet kept as written, with the position it takes among the sheet's elements.
  struct Piece {
    int rank = 0;
    std::string xml;
  };
  // A small element the model edits in place (sheetPr, sheetViews, pageSetup, ...).
  struct Fragment {
    std::string xml;
    std::unique_ptr<pugi::xml_document> doc;  // parsed on first edit
  };
  using Comment = SheetFeatureParts::Comment;
  using NewTable = SheetFeatureParts::NewTable;

  Worksheet(WorkbookCore& core, std::size_t entry_uid, std::string part, bool is_new);

  // Loading (worksheet_load.cpp). A sheet read from a file is split into its elements on first use,
  // its cells and comments are read when first asked for: the state they fill is mutable, so that
  // const readers can load it.
  void ensure_structure() const;
  void ensure_cells() const;
  void load_structure() const;
  void read_columns(const std::string& raw) const;
  void load_cells() const;
  void load_comments() const;

  // Writing (worksheet_save.cpp): puts the sheet and the parts it owns into the package.
  void save_into_package();
  // The sheet's XML before its <sheetData> (head) or after it (the tail, closing the root).
  std::string xml_outside_sheet_data(bool head);

  // Parts of the sheet's features (worksheet_tables.cpp, worksheet_drawing.cpp, worksheet_comments.cpp).
  void write_new_tables();
  void write_new_charts();
  void write_comments();

  // Cell access (worksheet.cpp).
  const Row* find_row(std::uint32_t row) const;
  Row& row_for_write(std::uint32_t row);
  const Cell* find_cell(CellRef cell) const;
  Cell& cell_for_write(CellRef cell);
  const CellStore& cells() const;
  CellValue cell_value(const Cell& cell) const;
  void store_value(Cell& cell, const CellValue& value);
  std::string text_of(const Cell& cell) const;
  Fragment& fragment(std::string_view name);
  pugi::xml_document& edit_fragment(std::string_view name, std::string_view empty_xml);
  std::string element_name(std::string_view local) const { return prefix_ + std::string(local); }
  void touch();

  WorkbookCore* core_;
  std::size_t uid_;
  std::string part_;

  // Loading state: a sheet read from a file is split into its elements first, its cells are read
  // on first use.
  mutable bool structure_loaded_ = false;
  mutable bool cells_loaded_ = false;
  bool dirty_ = false;
  mutable std::string root_tag_;               // the start tag of the root element, namespaces included
  mutable std::string prefix_;                 // namespace prefix of the root element ("x:") or ""
  mutable std::string source_xml_;             // the part as read, kept until its cells are read
  mutable std::string_view raw_sheet_data_;    // the <sheetData> element in it

  mutable CellStore cells_;
  mutable ColumnRanges columns_;
  mutable MergedCells merges_;
  mutable std::map<std::string, Fragment, std::less<>> fragments_;
  mutable std::vector<Piece> pieces_;
  mutable SheetFeatureParts features_;
  RowProducer row_producer_;
};

}  // namespace velto::xlsx
