#pragma once
// What the three parts of a workbook table of controlled elements share: the fields of one table
// (a model's, or the combined normal scheme's) and the steps a kind may replace.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/tables_cd/index_names.h"

namespace velto::xlsx {
class Worksheet;
}

namespace velto::tables_cd {

// Rows of each colour-scale caption, in the order the captions are first met.
using CaptionRows = std::vector<std::pair<std::string, std::vector<std::uint32_t>>>;

// One sheet's rows, or a window of them: the header rows first (the names row at the top), then the
// body rows; a large sheet is written a window at a time, each window with the header rows again.
struct SheetPart {
  DataTable rows;
  std::size_t header_rows = 0;
  // Length of the longest situation name of the whole table (all types), for the caption row.
  std::size_t longest_situation_name = 0;
  // Body rows of the sheet before this window's, and rows of the whole sheet (0: `rows` is the sheet).
  std::size_t body_offset = 0;
  std::size_t sheet_rows = 0;
  // The colour-scale rows of the windows written so far; they are applied with the last window.
  CaptionRows* caption_rows = nullptr;

  bool first_window() const { return body_offset == 0; }
  std::size_t total_rows() const { return sheet_rows ? sheet_rows : rows.row_count(); }
  bool last_window() const { return body_offset + rows.row_count() >= total_rows(); }
  // The sheet row of a row of `rows`, under the caption row.
  std::uint32_t sheet_row(std::size_t row) const {
    return static_cast<std::uint32_t>(2 + row + (row >= header_rows ? body_offset : 0));
  }
};

// Rows read from a stored table a window at a time.
struct StoredRows {
  // The labels of every row (labels_only), header rows first, prepared as the windows' are.
  DataTable labels;
  // The header rows and the next body rows, about `cells` cells of them; none after the last.
  std::function<std::optional<DataTable>(std::size_t cells)> next;
};

// The limits of one element column: parameter name of a header row to its value, when a number.
using ParameterLimits = std::map<std::string, std::optional<double>, std::less<>>;

class TableState {
 public:
  virtual ~TableState() = default;

  std::optional<DataTable> data;
  std::string file_name;
  std::string name_rm;
  std::optional<std::int64_t> rm_id;
  std::string table_name_db;
  std::string name_table;
  std::optional<std::filesystem::path> path_xl;
  std::vector<std::string> parameters_control;
  std::int64_t base_num_table = 0;
  std::vector<std::string> current_all_type_srs;

  // The kind's tag (I, U, S, SECTION) and its caption ("Токовая загрузка." ...).
  virtual std::string_view tag() const = 0;
  std::string_view caption() const;

  // The fill (six hexadecimal digits) of one value cell of a body row, or none.
  virtual std::optional<std::string> to_determine_cell_fill(double value, std::string_view parameter,
                                                            const ParameterLimits& limits) const;
  // Parameters whose header rows are dropped on the sheets of outage types.
  virtual std::vector<std::string> _permissible_parameter_names_to_drop() const { return {}; }
  // Kind-specific change of the loaded data; a decision about the whole table is taken over
  // `whole_rows_` when it is set (the data being then a window of those rows).
  virtual void _final_preparation(DataTable& /*loaded*/) const {}
  // Whether `data` was loaded from the stored table, which can give the rows of one type again.
  virtual bool loads_rows_by_type() const { return false; }
  // The header rows and the rows of one type from the stored table, prepared as `data` is, a window at
  // a time; none when there are none.
  virtual std::optional<StoredRows> rows_of_type(const std::string& /*type*/) const { return std::nullopt; }
  // Of the rows to write: whether there are situations, whether one is of `type`, the longest
  // situation name (model names in the combined table) over all types. From `data` unless the stored
  // table tells.
  virtual bool has_situations() const;
  virtual bool has_type(const std::string& type) const;
  virtual std::size_t longest_situation_name() const;
  // Highlighting of the body rows of the part's window.
  virtual void _highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const = 0;
  // Layout and highlighting of a written sheet: the sheet's own (caption, names, widths) with the first
  // window, the rows' with every window.
  virtual void _format_worksheet(xlsx::Worksheet& ws, const SheetPart& part) const = 0;
  // The widths of a written sheet's columns (set before a streamed sheet's rows).
  virtual void format_columns(xlsx::Worksheet& ws, const SheetPart& part) const = 0;
  // Width of an index column by its name.
  virtual double width_column(std::string_view index_name) const;

 protected:
  mutable const RowLabels* whole_rows_ = nullptr;
};

}  // namespace velto::tables_cd
