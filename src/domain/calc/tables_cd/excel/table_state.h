#pragma once
// What the three parts of a workbook table of controlled elements share: the fields of one table
// (a model's, or the combined normal scheme's) and the steps a kind may replace.

#include <cstdint>
#include <filesystem>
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

// One sheet's rows: the header rows first (the names row at the top), then the body.
struct SheetPart {
  DataTable rows;
  std::size_t header_rows = 0;
  // Length of the longest situation name of the whole table (all types), for the caption row.
  std::size_t longest_situation_name = 0;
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
  // Kind-specific change of the loaded data.
  virtual void _final_preparation(DataTable& /*loaded*/) const {}
  // Whether `data` was loaded from the stored table, which can give the rows of one type again.
  virtual bool loads_rows_by_type() const { return false; }
  // The header rows and the rows of one type, loaded and prepared as `data` is, from the stored table;
  // none when there are none.
  virtual std::optional<DataTable> load_rows_of_type(const std::string& /*type*/) const { return std::nullopt; }
  // Highlighting of the body of a written sheet.
  virtual void _highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const = 0;
  // Layout and highlighting of a written sheet.
  virtual void _format_worksheet(xlsx::Worksheet& ws, const SheetPart& part) const = 0;
  // Width of an index column by its name.
  virtual double width_column(std::string_view index_name) const;
};

}  // namespace velto::tables_cd
