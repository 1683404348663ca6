/*
 * Takes rows out of one model file and writes them into other models. The constructor reads the
 * merge type, the table names and the fields, loads the file and keeps a TableData for each table
 * with selected rows. import_data_in_rm then tests the statement and the name criterion of the
 * target and hands each stored table to import_table, which drops formula fields, rearranges the
 * rows to match and loads them. The stored data stay unchanged, so one object can serve many
 * models.
 */
#include "domain/import_rm/import_from_model.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_mixin/name_gost_rm.h"
#include "infrastructure/rastr/rastr_vocabulary.h"

namespace velto {
namespace {

const auto& import_from_model_logger() {
  static const auto log = velto::log::get("velto.domain.import_rm");
  return log;
}

// Whitespace goes before the split and empty items are dropped: "a, b,,c" gives a, b, c, and a
// blank text gives an empty list.
std::vector<std::string> comma_list(std::string_view text) {
  std::vector<std::string> out;
  for (auto& item : text::split(text::remove_whitespace(text), ","))
    if (!item.empty()) out.push_back(std::move(item));
  return out;
}

std::string quoted_list(const std::vector<std::string>& names) { return "'" + text::join(names, ",") + "'"; }

// Being noreturn, it lets merge_type_of end in this call without a return value.
[[noreturn]] void unknown_calc(const Value& calc) {
  const std::string shown = is_text(calc) ? "'" + std::get<std::string>(calc) + "'" : as_text(calc);
  throw ValueError("ImportFromModel: Ошибка в задании, не распознано задание 'calc=" + shown + "'.");
}

}  // namespace

// Accepts a number without checking that a mode exists for it; import_table finds that out when it
// looks up the mode name.
int merge_type_of(const Value& calc) {
  if (is_int(calc)) return static_cast<int>(std::get<std::int64_t>(calc));
  if (!is_text(calc)) unknown_calc(calc);
  const std::string text{text::strip(std::get<std::string>(calc))};
  // A sign is not a digit, so "-1" is not read as a number here and is compared with the mode
  // names instead.
  if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    if (const auto number = text::try_parse_int(text)) return static_cast<int>(*number);
  for (const auto& mode : rastr::TYPE_IMPORT_RM)
    if (mode.display_name == text) return mode.code;
  unknown_calc(calc);
}

// The merge type is worked out in the initialiser list and the table names are checked before the
// load, so a faulty task fails before the other model is opened.
ImportFromModel::ImportFromModel(const std::filesystem::path& path_rm, NameCondition criterion,
                                 const std::string& tables, const std::string& param, const std::string& sel,
                                 const Value& calc, const std::string& statement)
    : export_file_name_(path_rm),
      criterion_start_(std::move(criterion)),
      statement_(text::strip(statement)),
      calc_(merge_type_of(calc)) {
  VLOG_INFO(import_from_model_logger(), "Экспорт данных из файла {}.", text::path_text(path_rm));
  std::string table_text = text::remove_whitespace(tables);
  // With no "(" find gives npos and substr keeps the whole text; "node(1)" becomes "node".
  table_text = table_text.substr(0, table_text.find('('));
  const auto table_names = comma_list(table_text);
  if (table_names.empty()) throw ValueError("Имя таблицы не указано");

  rastr::RastrModel other(path_rm);
  other.fl.load();
  std::string fields_text = text::remove_whitespace(param);
  while (fields_text.find(",,") != std::string::npos) fields_text = text::replace(fields_text, ",,", ",");
  const auto given_fields = comma_list(fields_text);

  for (const auto& name : table_names) {
    auto table = (*other.tb)(name);
    table.select(sel);
    // A table in which the selection finds no row gets no entry, so import_table is not called for
    // it.
    if (table.find_next_sel(-1) < 0) continue;
    TableData data{name, {}, {}, {}};
    if (given_fields.empty()) {
      for (auto& field : table.cols().filter_names()) data.fields.insert(std::move(field));
    } else {
      data.fields.insert(given_fields.begin(), given_fields.end());
      // The key fields are added even when `param` leaves them out, so that the stored rows still
      // carry what identifies them.
      for (auto& key : comma_list(table.key())) data.fields.insert(std::move(key));
    }
    // The set gives sorted names without repeats. Rows are read in exactly this order, and
    // import_table relies on it to find a field's value by position.
    data.order.assign(data.fields.begin(), data.fields.end());
    VLOG_INFO(import_from_model_logger(), "Таблица: '{}', выборка: '{}', параметры: {}.", name, sel, quoted_list(data.order));
    data.rows = table.get_array(text::join(data.order, ","), sel);
    data_import_.push_back(std::move(data));
  }
}

// A model whose name is not recognised as standard passes whatever the criterion; only a
// recognised name is tested, and an empty criterion accepts it too.
bool ImportFromModel::criterion_holds(const rastr::RastrModel& rm) const {
  const NameGostRM* gost = recognised_standard_name(rm.nm());
  if (!gost) return true;
  return criterion_start_.empty() || gost->test_name(criterion_start_);
}

void ImportFromModel::import_data_in_rm(rastr::RastrModel& rm) const {
  VLOG_INFO(import_from_model_logger(), "Импорт данных в текущую РМ из файла {} в РМ.", text::path_text(export_file_name_));
  if (!statement_.empty() && !rm.cond->check_conditions(statement_)) {
    VLOG_INFO(import_from_model_logger(), "Условие не выполняется, импорт пропущен: '{}'.", statement_);
    return;
  }
  if (!criterion_holds(rm)) return;
  for (const auto& data : data_import_) import_table(rm, data);
}

void ImportFromModel::import_table(rastr::RastrModel& rm, const TableData& data) const {
  auto table = (*rm.tb)(data.table);
  std::vector<std::string> chosen;
  std::vector<std::string> formula_fields;
  // Puts a field into formula_fields if the target table has the column with a non-blank formula,
  // else into `chosen`. A column the target lacks is therefore chosen as well.
  const auto keep = [&](const std::string& field) {
    try {
      if (table.cols().find(field) >= 0 &&
          !text::strip(as_text(table.cols()(field).get_prop(rastr::ColumnProp::FORMULA))).empty()) {
        formula_fields.push_back(field);
        return;
      }
    } catch (const std::exception&) {
      // a field whose properties cannot be read stays in
    }
    chosen.push_back(field);
  };
  // Keys of the target table come first, in the table's own order, then the other fields; a key
  // that was not read from the source is left out.
  const auto keys = comma_list(table.key());
  for (const auto& key : keys)
    if (data.fields.contains(key)) keep(key);
  for (const auto& field : data.order)
    if (std::find(keys.begin(), keys.end(), field) == keys.end()) keep(field);
  if (chosen.empty())
    throw ValueError("Нет полей для импорта в таблицу '" + data.table + "' (все поля формульные или отсутствуют).");
  for (const auto& field : chosen) table.cols().find(field, true);

  if (!formula_fields.empty()) {
    std::sort(formula_fields.begin(), formula_fields.end());
    VLOG_INFO(import_from_model_logger(), "Таблица: '{}'. Исключены формульные поля: {}", data.table, text::join(formula_fields, ", "));
  }
  // Looked up ahead of set_array, so an unknown number stops the import before rows of this table
  // are written.
  const auto mode_name = rastr::type_import_rm_by_number(calc_);  // KeyError for a number outside 0..3
  VLOG_INFO(import_from_model_logger(), "Таблица: '{}'. Тип: '{}'. Параметры: {}.", data.table, mode_name, quoted_list(chosen));

  // Maps each chosen field to its column in the stored rows. With the order a, k, z and the chosen
  // fields k, a the positions are 1, 0, so a row 5, 7, 9 becomes 7, 5. Each chosen field comes
  // from data.fields, so the search always finds it.
  std::vector<std::size_t> positions;
  for (const auto& field : chosen)
    positions.push_back(static_cast<std::size_t>(std::find(data.order.begin(), data.order.end(), field) -
                                                 data.order.begin()));
  Rows rows;
  rows.reserve(data.rows.size());
  for (const auto& row : data.rows) {
    Row cut;
    cut.reserve(positions.size());
    for (const std::size_t position : positions) cut.push_back(row.at(position));
    rows.push_back(std::move(cut));
  }
  try {
    table.set_array(text::join(chosen, ","), rows, calc_);
  } catch (const std::exception&) {
    rethrow_as(RuntimeError("Ошибка импорта данных в РМ. Попробуйте перечислить нужные поля данных для импорта"));
  }
}

}  // namespace velto
