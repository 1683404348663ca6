#pragma once
// The result tables of the equipment-selection currents: a query over the work database and the
// sheet it fills. A plain sheet (`TablePivotSaveBase`) holds the query's rows with set widths and,
// per kind, a pivot or a worksheet table; the technical-specification table (`TablePatternSaveBase`)
// holds the largest current per element, season and temperature with its situation and figure.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/table/data_table.h"

namespace velto {
namespace notes {
class AppendixBase;
}

class BaseTableSave {
 public:
  BaseTableSave(std::string name_sheet, std::string request) : NAME_SHEET(std::move(name_sheet)), REQUEST(std::move(request)) {}
  virtual ~BaseTableSave() = default;

  const std::string NAME_SHEET;
  const std::string REQUEST;

  // The query's rows on the run's work database.
  DataTable query() const;
};

class TablePivotSaveBase : public BaseTableSave {
 public:
  TablePivotSaveBase(std::string name_sheet, std::string request, std::vector<std::pair<std::string, double>> widths)
      : BaseTableSave(std::move(name_sheet), std::move(request)), WIDTH_COLUMN(std::move(widths)) {}

  const std::vector<std::pair<std::string, double>> WIDTH_COLUMN;

  // Writes the rows into the sheet NAME_SHEET of the workbook (created when absent, the sheet
  // replaced when present): no index, reals with two decimals, the first row and column frozen, the
  // widths set; then the sheet's extra. Without rows the sheet holds its header row only.
  void processing_and_save_to_xl(const std::filesystem::path& path) const;

 protected:
  // What follows the written sheet (a pivot, a worksheet table); nothing in the base.
  virtual void _add_pivot(const std::filesystem::path& /*path*/, const DataTable& /*rows*/) const {}
};

// Asks for the drawings of the situations in the frame's column "Номер СРС" that have none yet.
using EnsureDrawings = std::function<void(const DataTable& codes)>;

struct PatternTableOptions {
  std::optional<std::string> pattern_name;
  std::optional<std::int64_t> table_num;
  const notes::AppendixBase* appendix = nullptr;
  EnsureDrawings ensure_drawings;  // used only with create_drawings
  bool create_drawings = false;
};

class TablePatternSaveBase : public BaseTableSave {
 public:
  static constexpr const char* COLUMN_NAME_WINTER = "Зимний период";
  static constexpr const char* COLUMN_NAME_SUMMER = "Летний период";
  static constexpr const char* COLUMN_NAME_MAX_I = "Максимальный расчётный ток, А";
  static constexpr const char* COLUMN_NAME_SRU = "Схемно-режимные условия (номер СРС)";
  static constexpr const char* COLUMN_NAME_NUM_DRAW = "Номер рисунка";

  struct Texts {
    std::string name_sheet;
    std::string request;
    std::string name_table_in_sheet;
    std::string column_name_control;
    std::string key_column;
    std::string name_control_column;
    std::string i_max_column;
  };
  explicit TablePatternSaveBase(Texts texts);

  const std::string NAME_TABLE_IN_SHEET;
  const std::string COLUMN_NAME_CONTROL;
  const std::string KEY_COLUMN;
  const std::string NAME_CONTROL_COLUMN;
  const std::string I_MAX_COLUMN;

  // "Табл {table_num} {NAME_SHEET}" with a number and an appendix, else NAME_SHEET.
  std::string sheet_name(const PatternTableOptions& options) const;
  // The title in A1.
  std::string title(const PatternTableOptions& options) const;
  // What the title adds to the caption pattern to tell this table from the branch table: "(токовая
  // загрузка узлов)" for the node table, empty for the others.
  std::string caption_suffix() const;
  // The table's seven columns: name, then current, SRU text and figure number for winter and summer.
  DataTable table_rows(const PatternTableOptions& options) const;

  // Writes the table into its sheet of the workbook at `path` and lays it out.
  void processing_and_save_to_xl(const std::filesystem::path& path, const PatternTableOptions& options) const;
};

namespace save_i_detail {
// The situation text of a row: regime name, SRS name without trailing dots, and the code in
// parentheses when `show_code` and the code is not empty.
// `cut_off` (what the situation left without supply, «с отключением узла …») follows the situation's name in
// parentheses when given.
std::string sru_text(const std::string& name_model, const std::string& name_srs, const std::string& code, bool show_code,
                     const std::string& cut_off = {});
// The figure number of every code: "" for all when `show` is off, "-" without Numbers_drawings or
// without a number for the code.
std::vector<std::string> picture_numbers(const std::vector<std::string>& codes, bool show);
// The season merge: per element key its winter and summer rows side by side.
struct SeasonRow {
  std::string key;
  std::string name;
  Value current;
  std::string sru;
  std::string picture;
};
DataTable merge_seasons(const std::vector<SeasonRow>& winter, const std::vector<SeasonRow>& summer);
}  // namespace save_i_detail

}  // namespace velto
