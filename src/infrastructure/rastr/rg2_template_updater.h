#pragma once
// Adds the program's own tables and columns to the calculation package's template files from a
// field-definition workbook: each sheet names a table (rows 1-4: name, description, key, template
// file), each row from 6 on a field with its column properties and, in column Q, the add flag. Every
// template that receives a table is loaded into the workspace alone, given the missing tables and
// columns, and saved; a field that exists already is never changed, so the set-up can be repeated.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/value/value.h"

namespace velto::engine {
class IRastr;
}

namespace velto::rastr::templates {

// Column property codes, by index (13 and 14 have no name and are passed on as they are).
inline constexpr int FL_NAME = 0, FL_TIP = 1, FL_WIDTH = 2, FL_PREC = 3, FL_ZAG = 4, FL_FORMULA = 5, FL_AFOR = 6,
                     FL_XRM = 7, FL_NAMEREF = 8, FL_DESC = 9, FL_MIN = 10, FL_MAX = 11, FL_MASH = 12;
// Column type codes.
inline constexpr int PR_INT = 0, PR_REAL = 1, PR_STRING = 2, PR_BOOL = 3, PR_ENUM = 4, PR_ENPIC = 5, PR_COLOR = 6;

struct ColDef {
  std::string name;
  int tip = PR_REAL;
  std::map<int, Value> props;  // property index to cell value, ascending
  std::string zag() const;
};

struct TableDef {
  std::string name;
  std::string description;
  std::string key;
  std::string template_name;
  std::vector<ColDef> cols;
};

struct ColResult {
  std::string name;
  bool added = false;
  bool skipped = false;
  std::string error;
};

struct TableResult {
  std::string name;
  bool table_created = false;
  std::vector<ColResult> cols;
  int added_count() const;
  int skipped_count() const;
  int error_count() const;
  // "table={name} [НОВАЯ] добавлено={n} [пропущено={n}] [ошибок={n}]".
  std::string log_text() const;
};

// One TableDef per sheet with at least one field to add, in workbook order. FileNotFoundError
// "Excel не найден: {path}" when the workbook is missing.
std::vector<TableDef> parse_excel(const std::filesystem::path& path);

// The template that receives a table: the save path whose file name equals the table's template
// name (letter case ignored), else the load path.
std::filesystem::path table_save_path(const TableDef& tdef, const std::filesystem::path& load_path,
                                      const std::vector<std::filesystem::path>& save_paths);

// Every save path in order (possibly without tables), then the load path when it is not among them
// and receives a table.
std::vector<std::pair<std::filesystem::path, std::vector<TableDef>>> group_tables_by_save_path(
    const std::vector<TableDef>& table_defs, const std::filesystem::path& load_path,
    const std::vector<std::filesystem::path>& save_paths);

// The whole update (save paths default to the load path alone); the table results of all phases.
// FileNotFoundError "Шаблон не найден: {path}" before anything is loaded when a template is missing.
std::vector<TableResult> update_templates(engine::IRastr& rastr, const std::filesystem::path& load_path,
                                          const std::filesystem::path& excel_path,
                                          std::vector<std::filesystem::path> save_paths = {});
std::vector<TableResult> update_template(engine::IRastr& rastr, const std::filesystem::path& template_path,
                                         const std::filesystem::path& excel_path);
// Applies every parsed table to the workspace as it is, without loading or saving a template.
std::vector<TableResult> apply_excel_without_save(engine::IRastr& rastr, const std::filesystem::path& excel_path);
// Applies one table to the workspace.
TableResult apply_table(engine::IRastr& rastr, const TableDef& tdef);

}  // namespace velto::rastr::templates
