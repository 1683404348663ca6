/*
 * Takes the selected rows of a package table out of a model, and later turns stored rows into a
 * workbook. return_val works on one loaded model and marks its rows with the model's id;
 * save_to_xl needs no model and reads what was stored under the table name. It joins the model
 * data, adds the difference column and writes either a plain data sheet or data with a pivot,
 * depending on whether a requested data field exists.
 */
#include "domain/edit/print/print_xl.h"

#include <algorithm>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/edit/result_workbook.h"
#include "infrastructure/office/pivot_runner.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/table_db.h"

namespace velto {
namespace {

const auto& print_xl_logger() {
  static const auto log = velto::log::get("velto.domain.edit.print");
  return log;
}

ColumnKey column_key_of(std::string_view title) { return ColumnKey(std::string(title)); }

// A comma list with its end commas dropped; blanks kept unless `strip_blanks`.
std::vector<std::string> field_list(std::string_view text, bool strip_blanks) {
  // With strip_blanks "ny, ,pn" becomes "ny,,pn" and yields ny and pn; without it the blank item
  // stays as a name of its own.
  std::string list = strip_blanks ? text::remove_whitespace(text) : std::string(text);
  while (list.find(",,") != std::string::npos) list = text::replace(list, ",,", ",");
  std::vector<std::string> out;
  for (auto& item : text::split(list, ","))
    if (!item.empty()) out.push_back(std::move(item));
  return out;
}

std::optional<std::size_t> column_of(const DataTable& data, std::string_view name) {
  return data.find(column_key_of(name));
}

// A column of zeros, texts or empty values gives false, which lets the caller try another limit
// column.
bool holds_non_zero(const DataTable& data, std::size_t column) {
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    const Value v = data.at(r, column);
    if (is_number(v) && as_double(v) != 0.0) return true;
  }
  return false;
}

}  // namespace

std::optional<DataTable> PrintXL::return_val(const PrintTableTask& task, rastr::RastrModel& rm) {
  const std::string name{text::strip(task.name_table)};
  if (name == "sechen" && rm.tb->find(name) < 0) throw ValueError("Не загружен файл *.sch для вывода таблиц в Excel");
  auto table = (*rm.tb)(name);
  std::vector<std::string> fields = field_list(task.parameters, true);
  if (fields.empty()) fields = table.cols().filter_names();
  // Missing key fields go to the front one by one, so they end up reversed: parameters "pn" with
  // key "ip,iq" ask for "iq,ip,pn".
  for (const auto& key : field_list(table.key(), true))
    if (std::find(fields.begin(), fields.end(), key) == fields.end()) fields.insert(fields.begin(), key);
  auto rows = table.get_df(text::join(fields, ","), task.choice);
  if (!rows || rows->row_count() == 0) return std::nullopt;
  // The same id is repeated on each row, so rows of several models can be told apart once they are
  // stored together.
  rows->add_column(column_key_of("rm_id"), Column::from_values(std::vector<Value>(
                                         rows->row_count(), Value{static_cast<std::int64_t>(rm.id)})));
  return rows;
}

void PrintXL::add_column_difference_p(DataTable& data) {
  std::optional<std::size_t> limit;
  // pmax goes first; set_pop is used when pmax is missing or holds no non-zero number.
  for (const char* name : {"pmax", "set_pop"})
    if (const auto column = column_of(data, name); column && holds_non_zero(data, *column)) {
      limit = column;
      break;
    }
  std::optional<std::size_t> value;
  // Here presence alone decides, even for a column of zeros, unlike the choice of the limit.
  for (const char* name : {"psech", "pop", "pp"})
    if ((value = column_of(data, name))) break;
  if (!limit || !value) return;
  // Rows without a usable limit or value keep an empty dpop instead of a misleading zero. A value
  // of 950 against a limit of 1000 gives -50, and 1040 gives 40, so a positive figure lies above
  // the limit.
  std::vector<Value> dpop(data.row_count());
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    const Value l = data.at(r, *limit), v = data.at(r, *value);
    if (is_number(l) && as_double(l) != 0.0 && is_number(v)) dpop[r] = Value{as_double(v) - as_double(l)};
  }
  data.add_column(column_key_of("dpop"), Column::from_values(dpop));
}

PivotTaskConfig PrintXL::create_task_for_pivot(const PrintTableTask& task, const DataTable& data,
                                               const std::string& name_table) {
  // Names the data lacks are dropped, so the pivot never refers to a missing column. Blanks inside
  // names are kept, because a column title may contain them.
  const auto present = [&](std::string_view text) {
    std::vector<std::string> out;
    for (auto& name : field_list(text, false))
      if (data.contains(column_key_of(name))) out.push_back(std::move(name));
    return out;
  };
  PivotTaskConfig config;
  config.sheet_name = fs::safe_sheet_name(name_table + "_сводная");
  config.pivot_name = "pt_" + name_table;
  config.row_fields = present(task.pivot_rows);
  config.column_fields = present(task.pivot_columns);
  // The caption gets a trailing blank because Excel refuses a pivot data field named exactly like
  // its source column.
  for (const auto& name : present(task.pivot_data)) config.data_fields.emplace_back(name, name + " ");
  config.page_fields = std::vector<std::string>{std::string(KeyTableModelsDB::file)};
  return config;
}

void PrintXL::save_to_xl(const std::filesystem::path& path_xl, const std::string& name_table,
                         const PrintTableTask& task) {
  const TableDB stored(name_table);
  if (!stored.availability()) {
    VLOG_ERROR(print_xl_logger(), " Таблица {} не найдена в базе данных", name_table);
    return;
  }
  DataTable data = ModelsDB::attach_base(stored.get_df());
  // This has to run before the pivot is configured: a dpop asked for in the pivot fields would
  // otherwise be dropped as missing.
  add_column_difference_p(data);
  PivotTaskConfig config = create_task_for_pivot(task, data, name_table);
  if (config.data_fields.empty()) {  // nothing to sum: the data sheet alone
    const std::string sheet = fs::safe_sheet_name(name_table);
    df_in_excel({{sheet, &data}}, path_xl, {.index = false});
    // The sheet has to be written first, since this step edits the finished file.
    finish_result_sheets(path_xl, {sheet});
    return;
  }
  const std::string title =
      "Таблица - " + std::string(text::strip(task.name_table)) + ". Выборка - " + task.choice + ".";
  choice_pivot(fs::safe_sheet_name(name_table), data, path_xl, config, false, title);
}

}  // namespace velto
