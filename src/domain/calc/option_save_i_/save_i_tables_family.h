#pragma once
// What the branch and node families share at the end of the run: the maximum sheet with its native
// pivot (a data-table pivot where Excel does not run, with a warning among the final messages), the
// minimum sheet with its worksheet table, and the walk over a family's three tables.

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/office/pivot_task_config.h"
#include "domain/calc/option_save_i_/table_save.h"

namespace spdlog {
class logger;
}

namespace velto {

class TableMaxWithPivot final : public TablePivotSaveBase {
 public:
  TableMaxWithPivot(std::string name_sheet, std::string request, PivotTaskConfig pivot);

 protected:
  void _add_pivot(const std::filesystem::path& path, const DataTable& rows) const override;

 private:
  PivotTaskConfig pivot_;
};

class TableMinWithTable final : public TablePivotSaveBase {
 public:
  using TablePivotSaveBase::TablePivotSaveBase;

 protected:
  // The minimum sheet's extra is a worksheet table over its used range.
  void _add_pivot(const std::filesystem::path& path, const DataTable& rows) const override;
};

// The widths of the maximum and the minimum sheets.
std::vector<std::pair<std::string, double>> max_sheet_widths();
std::vector<std::pair<std::string, double>> min_sheet_widths();

// A pivot of the maximum sheet: row fields, page field "Темп.(°C)", column field "Имя файла" and the
// maximum of `current` captioned with its name and a blank.
PivotTaskConfig max_pivot_config(std::string sheet_name, std::string pivot_name, std::vector<std::string> row_fields,
                                 const std::string& current);

// A family's three tables, in order: maximum, minimum, technical specification.
struct SaveTableFamily {
  std::shared_ptr<const TablePivotSaveBase> max;
  std::shared_ptr<const TablePivotSaveBase> min;
  std::shared_ptr<const TablePatternSaveBase> pattern;
};

struct SaveReportsArguments {
  std::optional<std::string> pattern_name;
  std::filesystem::path path_xl_main;
  std::filesystem::path path_xl_other;
  notes::AppendixBase* appendix = nullptr;
  EnsureDrawings ensure_drawings;
  bool create_drawings = false;
};

namespace save_i_detail {
// The default workbooks in the run folder.
std::filesystem::path default_main_workbook();
std::filesystem::path default_other_workbook();
// Writes one table of the family; the technical-specification table opens its appendix record first.
void write_family_table(const SaveTableFamily& family, std::size_t index, const SaveReportsArguments& arguments);
// Writes the family's three tables in order, each made one logged on `log`. A table that fails goes to
// `on_failure` with "Ошибка создания таблицы {sheet}: {error}" inside its handler: it may rethrow, or
// let the next table be written.
void write_family(const SaveTableFamily& family, const SaveReportsArguments& arguments,
                  const std::shared_ptr<spdlog::logger>& log,
                  const std::function<void(const std::string& message, const std::exception& error)>& on_failure);
}  // namespace save_i_detail

}  // namespace velto
