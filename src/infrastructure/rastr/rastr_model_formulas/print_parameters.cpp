/*
 * Gathers model values named by print tasks and carries them to the database and then to a
 * workbook. ManagerPrintParameters keeps one PrintParameters per task text in a process-wide
 * store, and each add appends one call to it. save_parameters_in_db turns the store into tables,
 * appends them and empties the store. save_parameters_from_db_in_excel works from the database
 * alone, so it has to run after the values have been saved there.
 */
#include "infrastructure/rastr/rastr_model_formulas/print_parameters.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/table_select.h"
#include "core/text/strings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/rastr/rastr_model_gost.h"

namespace velto::rastr {
namespace {

const auto& print_parameters_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.print_parameters");
  return log;
}

// The static list lives until the program ends and is shared by all the manager's methods. It
// keeps the order of first use, from which get_dict_df numbers the tables; access is not locked.
std::vector<std::pair<std::string, PrintParameters>>& store() {
  static std::vector<std::pair<std::string, PrintParameters>> tasks;
  return tasks;
}

std::vector<std::string> pieces(std::string_view text) {
  std::vector<std::string> out;
  // Empty pieces are dropped, so "1;;2;" gives just "1" and "2".
  for (std::string& piece : text::split(text, ";"))
    if (!piece.empty()) out.push_back(std::move(piece));
  return out;
}

// The model's file description: the Models row of a model with a standard name, else its id.
std::vector<std::pair<std::string, Value>> file_description(const RastrModel& model) {
  if (const auto* gost = dynamic_cast<const RastrModelGOST*>(&model)) return gost->get_info_file();
  return {{"rm_id", std::int64_t{model.id}}};
}

}  // namespace

// Each group is expanded to every key with every field: "1;2: pn;qn / 15,16,2: r" gives (1, pn),
// (1, qn), (2, pn), (2, qn) and (15,16,2, r). A pair that is repeated, even in another group,
// keeps its first place.
PrintParameters::PrintParameters(std::string task_text) : task(std::move(task_text)) {
  const std::string compact = text::remove_whitespace(task);
  for (const std::string& group : text::split(compact, "/")) {
    const std::vector<std::string> halves = text::split(group, ":");
    if (halves.size() != 2)
      throw ValueError(fmt::format("Ошибка в задании вывода параметров «{}»: в группе «{}» должно быть одно двоеточие "
                                   "между ключами и полями.",
                                   task, group));
    for (const std::string& key : pieces(halves[0]))
      for (const std::string& field : pieces(halves[1]))
        if (std::find(pairs.begin(), pairs.end(), std::pair{key, field}) == pairs.end()) pairs.emplace_back(key, field);
  }
}

void PrintParameters::add_val_parameters(RastrModel& model) {
  // The section table is looked for before any value is read, so that the user is told which file
  // is not loaded instead of getting a fault from the table access.
  const bool has_sections = model.tb->find("sechen") >= 0;
  for (const auto& [key, field] : pairs)
    if (!has_sections && recognize_short_key(key).table == "sechen")
      throw ValueError("Не загружен файл *.sch для вывода параметров");
  // The description goes in first, so its columns stand to the left of the values.
  std::vector<std::pair<std::string, Value>> call = file_description(model);
  for (const auto& [key, field] : pairs) {
    const KeySelection target = recognize_short_key(key);
    RastrTable table = (*model.tb)(target.table);
    const std::string name = *table.check_field(field);
    // The label starts as key and field, such as "1_pn", and becomes "Name (1_pn)" when the
    // element has a name. The key stays in it, so elements with equal names still get separate
    // columns.
    std::string label = key + "_" + name;
    for (const char* name_field : {"dname", "name", "Name"}) {
      // A table without this column is passed over, and a blank name lets the next column be
      // tried; the first text found ends the search.
      if (table.cols().find(name_field) < 0) continue;
      const Value element = table.get_value_column_by_sel(name_field, target.selection);
      const std::string element_name(text::strip(is_empty(element) ? std::string() : as_text(element)));
      if (!element_name.empty()) {
        label = element_name + " (" + label + ")";
        break;
      }
    }
    call.emplace_back(label, table.get_value_column_by_sel(name, target.selection));
  }
  // Elements can be named differently from model to model, so a later call may bring new labels.
  // They are added at the end and leave the existing columns in place.
  for (const auto& [column, value] : call)
    if (std::find(columns_.begin(), columns_.end(), column) == columns_.end()) columns_.push_back(column);
  // Columns and calls are changed only after every read has succeeded, so a fault above leaves no
  // half-filled call behind.
  calls_.push_back(std::move(call));
}

DataTable PrintParameters::table() const {
  std::vector<ColumnKey> keys(columns_.begin(), columns_.end());
  Rows rows;
  for (const auto& call : calls_) {
    // The row starts with an empty value for each known column. If the first call had rm_id and A
    // and the second rm_id and B, the columns are rm_id, A, B, with B empty in the first row and A
    // in the second.
    Row row(columns_.size());
    for (const auto& [column, value] : call)
      row[std::find(columns_.begin(), columns_.end(), column) - columns_.begin()] = value;
    rows.push_back(std::move(row));
  }
  return DataTable::from_rows(std::move(keys), rows);
}

void ManagerPrintParameters::add_value(RastrModel& model, const Value& task) {
  // The type is checked first because std::get below would throw its own, less helpful exception
  // for a value that is not text.
  if (!is_text(task)) throw TypeError("Ошибка: неверный тип данных.");
  add(model, std::string_view(std::get<std::string>(task)));
}

void ManagerPrintParameters::add(RastrModel& model, std::string_view task) {
  if (text::strip(task).empty()) throw ValueError("Ошибка: не указаны входные параметры.");
  PrintParameters read{std::string(task)};  // read on every call: a faulty task fails every time
  auto& tasks = store();
  // Tasks are matched by their exact text, so the same task written with other spacing gets its
  // own entry and its own table.
  auto found = std::find_if(tasks.begin(), tasks.end(), [&](const auto& entry) { return entry.first == task; });
  if (found == tasks.end()) {
    tasks.emplace_back(std::string(task), std::move(read));
    // emplace_back may move the list's storage, so the iterator is taken anew. For a task already
    // known, the freshly read object is simply dropped and the stored one goes on collecting.
    found = std::prev(tasks.end());
  }
  found->second.add_val_parameters(model);
}

std::vector<std::pair<std::string, DataTable>> ManagerPrintParameters::get_dict_df() {
  std::vector<std::pair<std::string, DataTable>> out;
  Rows list;
  int n = 0;
  for (const auto& [task, parameters] : store()) {
    // Numbers start at 1 and follow the store's order; the same name goes into the list row, which
    // ties a table to its task text.
    const std::string name = fmt::format("{}_{}", KEY_NAME_TABLES_PARAMETERS, ++n);
    out.emplace_back(name, parameters.table());
    list.push_back({name, task});
  }
  out.emplace_back(std::string(NAME_TABLE_LIST_PARAMETERS),
                   DataTable::from_rows({"Имя листа", std::string(NAME_TABLE_LIST_PARAMETERS)},
                                        {ColumnType::Text, ColumnType::Text}, list));
  return out;
}

void ManagerPrintParameters::save_parameters_in_db(const std::filesystem::path& path_db) {
  // With nothing collected the database is not touched.
  if (store().empty()) return;
  VLOG_INFO(print_parameters_logger(), "\n\nСохранение принт параметров в SQL\n");
  const auto tables = get_dict_df();
  std::vector<sql::NamedTable> named;
  for (const auto& [name, table] : tables) named.push_back({name, table});
  sql::SaveOptions options;
  // Appending keeps the rows saved by earlier calls, so one table can grow over several models.
  options.if_exists = sql::IfExists::Append;
  sql::save_to_sqlite(path_db, named, options);
  // Comes last, so that a save that throws leaves the collected values in memory.
  clear();
}

void ManagerPrintParameters::save_parameters_from_db_in_excel(const std::filesystem::path& path_db) {
  const std::filesystem::path path_excel = PATHS_WORK.get_path_save_resalt(NAME_FILE_PRINT_PARAMETERS);
  // An existing workbook is left as it is, which makes repeated calls harmless.
  if (!std::filesystem::exists(path_db) || std::filesystem::exists(path_excel)) return;
  const std::vector<std::string> names = sql::get_names_tables_from_db(path_db);
  // Without the list table no print values have been stored, and no workbook is made.
  if (std::find(names.begin(), names.end(), NAME_TABLE_LIST_PARAMETERS) == names.end()) return;
  const auto read = [&](std::string_view name) {
    return sql::get_df_from_sql_query("SELECT * FROM " + sql::quote_identifier(name), path_db);
  };
  std::vector<std::pair<std::string, DataTable>> sheets;
  // Each save appends the task list again, so the same pair of table name and task can occur many
  // times; the sheet shows it once.
  sheets.emplace_back(std::string(NAME_TABLE_LIST_PARAMETERS), drop_duplicates(read(NAME_TABLE_LIST_PARAMETERS)));
  for (const std::string& name : names)
    if (name.find(KEY_NAME_TABLES_PARAMETERS) != std::string::npos) sheets.emplace_back(name, read(name));
  // The dictionary holds pointers into sheets, so it is filled only when sheets has stopped
  // growing, and sheets must live until the workbook is written.
  SheetTables dict;
  for (const auto& [name, table] : sheets) dict.emplace_back(name, &table);
  df_in_excel(dict, path_excel);
}

void ManagerPrintParameters::clear() { store().clear(); }
std::size_t ManagerPrintParameters::size() { return store().size(); }

}  // namespace velto::rastr
