/*
 * Joins equipment rows with short-circuit records and check results, and turns each group of rows
 * into a pivot sheet. merge_and_create_pivot drives the work: gen_merge has the subclass's
 * merge_plus build one table per group, then kind_ is set and the object itself is handed to
 * create_pivot as the source of fields, names and titles. EquipmentNode checks a row by its ny,
 * EquipmentVetv by a branch place and EquipmentNodeConnection by a node place. Since kind_ changes
 * from group to group, the getters that read it give answers for the current group only.
 */
#include "domain/tkz/equipment/equipment_tables.h"

#include <algorithm>
#include <unordered_map>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_sheet_layout.h"
#include "domain/tkz/equipment/joined_table.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"
#include "domain/tkz/tkz_tables.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::tkz {
namespace {

const auto& equipment_tables_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_tables");
  return log;
}

constexpr std::string_view kTitle =
    "Таблица {num} – Проверка {equipment_name} в рассматриваемой сети на соответствие параметрам токов короткого "
    "замыкания";
constexpr std::string_view kAllEquipmentGenitive = "оборудования";
// Below this nominal voltage, kV, the tables show no one-phase values.
constexpr double kOnePhaseVoltage = 100;

const std::string& check_column() {
  static const std::string column = enum_text(TableCheckEquipment::CHECK);
  return column;
}

std::vector<std::string> full_row_fields() {
  // This order is also the order of the fields that get_row_fields returns.
  return {enum_text(TableNode::NY),       enum_text(TableNode::NAME),     enum_text(TableNode::UHOM),
          enum_text(TableEquipment::KIND), enum_text(TableEquipment::VETV_NAME), enum_text(TableEquipment::TYPE),
          enum_text(TableEquipment::IOTKL), enum_text(TableEquipment::ITERM), enum_text(TableEquipment::BTERM),
          enum_text(TableEquipment::T_TERM), enum_text(TableEquipment::IDIN), check_column()};
}

const std::set<std::string>& breaker_hidden_row_fields() {
  // The breaking current is not in this set, so it stays available as a row field in a
  // breakers-only table.
  static const std::set<std::string> fields{enum_text(TableEquipment::ITERM), enum_text(TableEquipment::BTERM),
                                            enum_text(TableEquipment::T_TERM), enum_text(TableEquipment::IDIN)};
  return fields;
}

const std::set<std::string>& breaker_hidden_data_fields() {
  // Node and branch titles share one set because get_pivot_fields_data applies it to whichever
  // list the subclass supplies.
  static const std::set<std::string> fields{
      enum_text(TableNode::TKZ_TIME_CONSTANT_3F), enum_text(TableNode::TKZ_TIME_CONSTANT_1F), enum_text(TableNode::I_THERMAL_MAX),
      enum_text(TableNode::TIME_KZ),             enum_text(TableNode::TKZ_SHOCK),            enum_text(TableVetv::TKZ_SHOCK),
      enum_text(TableVetv::TIME_KZ),             enum_text(TableVetv::I_THERMAL_MAX)};
  return fields;
}

PivotDataFields node_data_fields() {
  return {{enum_text(TableNode::TKZ_3PH), "I(3ф), кА"},
          {enum_text(TableNode::TKZ_1PH), "I(1ф), кА"},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_3F), "Та, c"},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_1F), "Та(0), c"},
          {enum_text(TableNode::TIME_KZ), "tоткл., c."},
          {enum_text(TableNode::I_THERMAL_MAX), "Iтерм.экв., кА"},
          {enum_text(TableNode::TKZ_SHOCK), "iуд., кА"}};
}

// The record's columns as to_output_dict gives them, set in turn.
void set_output(JoinedTable& table, const CalcDataBase& record) {
  const StoredRow& stored = record.stored();
  for (std::size_t c = 0; c < stored.size(); ++c) table.set(stored.title(c), stored.value(c));
  for (auto& [column, value] : record.to_dict()) table.set(column, std::move(value));
}

std::optional<DataTable> table_or_nothing(JoinedTable& table) {
  // With no joined rows there is no table, which makes gen_merge leave the group out.
  if (table.empty()) return std::nullopt;
  // build() is called on an rvalue, so the joined table must not be used after this.
  return std::move(table).build();
}

bool below_one_phase_voltage(const Value& value) {
  // A voltage held as text, such as the default marker, is not below the limit, so its row keeps
  // the one-phase values.
  if (is_number(value)) return as_double(value) < kOnePhaseVoltage;
  return false;
}

std::string with_suffix(std::string title_text, const std::string& suffix) {
  // The suffix goes in front of the closing dots, which shrink to one: "Title.." with " A" gives
  // "Title A.". A title without a dot gets none.
  if (title_text.ends_with('.')) {
    while (title_text.ends_with('.')) title_text.pop_back();
    return title_text + suffix + ".";
  }
  return title_text + suffix;
}

}  // namespace

std::set<std::string> EquipmentPlus::manual_order_row_fields() const { return {enum_text(TableNode::NY)}; }

std::set<std::string> EquipmentPlus::row_fields_sort_desc() const { return {enum_text(TableNode::UHOM)}; }

std::string EquipmentPlus::equipment_genitive() const {
  return kind_ ? std::string(enum_value(*kind_).genitive_plural) : std::string(kAllEquipmentGenitive);
}

std::vector<std::pair<std::string, DataTable>> EquipmentPlus::gen_merge(const TKZEquipment& equipment) const {
  std::vector<std::pair<std::string, DataTable>> out;
  // Groups that yield no table are dropped here, before any sheet or table number is worked out
  // for them.
  for (const auto& [group, rows] : equipment.gen_date_sorted_by_kind(breakers_only_))
    if (auto table = merge_plus(rows)) out.emplace_back(group, std::move(*table));
  return out;
}

void EquipmentPlus::merge_and_create_pivot(const TKZEquipment& equipment, const std::filesystem::path& path,
                                           const std::optional<std::string>& pattern_name,
                                           const std::optional<std::string>& pattern_source,
                                           std::optional<PivotMethod> pivot_method, bool save_source_data,
                                           int table_num_offset) const {
  // The counter is static in the subclasses and may be above zero on entry, so table numbers are
  // built from its growth during this call.
  const int counter_at_entry = sheet_counter();
  for (const auto& [group, table] : gen_merge(equipment)) {
    // Must precede the title, create_pivot and the sheet name, as all of them depend on kind_.
    // Without a split by kind it stays empty and the general wording is used.
    kind_ = equipment.split_by_kind() ? name_type_equipment_by_name(group) : std::nullopt;
    std::optional<std::string> title_table;
    if (pattern_name && pattern_source) {
      // With 12 in the pattern, an offset of 2 and a counter still at its entry value, the number
      // is 14; once the counter has grown by one, the next table gets 15.
      const int number = extract_table_num(*pattern_name) + table_num_offset + (sheet_counter() - counter_at_entry);
      title_table = with_suffix(title_from_pattern(*pattern_name, *pattern_source, number, equipment_genitive()),
                                location_suffix());
    }
    VLOG_INFO(equipment_tables_logger(), "Создание сводной таблицы для оборудования ТКЗ {}: {}", text::path_text(path), group);
    // The layout step applies to frame pivots only and finds the sheet by name. Without a kind
    // that name ends in the counter, so it has to be asked for within the same pass, before
    // another group is started.
    if (create_pivot(table, path, this, pivot_method, save_source_data, title_table) == PivotMethod::FRAME)
      lay_out_equipment_sheet(path, get_name_sheet_pivot());
  }
  // Takes the object back to the general wording, so the last group's kind does not reach later
  // calls of the getters.
  kind_.reset();
}

DataTable EquipmentPlus::data_revision(DataTable data) const {
  const auto voltage = data.find(enum_text(TableNode::UHOM));
  if (!voltage) return data;
  // One flag per row, filled from the voltage column: 35 sets it, while 100 and 110 do not.
  std::vector<bool> low(data.row_count(), false);
  bool any = false;
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    low[r] = below_one_phase_voltage(data.at(r, *voltage));
    any = any || low[r];
  }
  if (!any) return data;
  // Node and branch titles stand together because this one method serves the tables of all the
  // subclasses.
  for (const std::string& column :
       {enum_text(TableNode::TKZ_1PH), enum_text(TableVetv::TKZ_1PH_MAX), enum_text(TableNode::TKZ_TIME_CONSTANT_1F)})
    dash_rows(data, *this, column, low);
  return data;
}

std::vector<std::string> EquipmentPlus::get_row_fields(const DataTable& data) const {
  std::vector<std::string> fields = full_row_fields();
  // A sheet split by kind holds a single kind, so the column would repeat the same text in every
  // row.
  if (kind_) std::erase(fields, enum_text(TableEquipment::KIND));
  if (breakers_only_)
    std::erase_if(fields, [](const std::string& f) { return breaker_hidden_row_fields().contains(f); });
  const std::vector<std::string> present = delete_empty_fields(data, fields);
  // An empty kind_ compares unequal, so a table of mixed kinds is not treated as a breaker sheet.
  const bool breaker_sheet = kind_ == NameTypeEquipment::SWITCH;
  std::vector<std::string> out;
  for (const std::string& field : fields) {
    const bool kept = std::find(present.begin(), present.end(), field) != present.end();
    // The breaking current stays on a breaker sheet even when delete_empty_fields drops it,
    // provided the data has the column. Walking over fields rather than present keeps it in its
    // usual position.
    if (kept || (breaker_sheet && field == enum_text(TableEquipment::IOTKL) && data.contains(field))) out.push_back(field);
  }
  return out;
}

PivotDataFields EquipmentPlus::get_pivot_fields_data() const {
  PivotDataFields fields = pivot_fields_data();
  if (breakers_only_)
    std::erase_if(fields, [](const auto& field) { return breaker_hidden_data_fields().contains(field.first); });
  return fields;
}

std::string EquipmentPlus::get_name_sheet_pivot() const {
  // A sheet of one kind is named by that kind without the counter; other sheets need the number to
  // tell them apart.
  if (kind_) return std::string(enum_value(*kind_).title_plural) + kind_sheet_suffix();
  return name_sheet_pivot() + std::to_string(sheet_counter());
}

std::string EquipmentPlus::get_name_pivot() const { return name_pivot() + std::to_string(sheet_counter()); }

std::string EquipmentPlus::get_name_sheet_data() const { return name_sheet_data() + std::to_string(sheet_counter()); }

std::string EquipmentPlus::get_title(int num) const {
  std::string out = text::replace(kTitle, "{num}", std::to_string(num));
  // The location suffix is put before the closing dot, as with_suffix does for titles made from a
  // pattern.
  return text::replace(out, "{equipment_name}", equipment_genitive()) + location_suffix() + ".";
}

void EquipmentPlus::start_joined_row(JoinedTable& table, const RowMapping& equipment) {
  table.start_row();
  table.set_all(equipment);
}

void EquipmentPlus::finish_joined_row(JoinedTable& table, const EquipmentRow& row, const std::string& check_text) {
  // Set after the record, so the equipment's own rated voltage is the one shown and the one
  // data_revision tests. Without a rating the record's voltage is left.
  if (row.unom) table.set(enum_text(TableNode::UHOM), Value{*row.unom});
  table.set(check_column(), Value{check_text});
}

void EquipmentPlus::add_joined_row(JoinedTable& table, const RowMapping& equipment, const EquipmentRow& row,
                                   const CalcDataBase& record, const std::string& check_text) {
  start_joined_row(table, equipment);
  set_output(table, record);
  finish_joined_row(table, row, check_text);
}

void EquipmentPlus::add_dummy_row(JoinedTable& table, const RowMapping& equipment, const EquipmentRow& row,
                                  const RowMapping& blank_record, const std::string& message) const {
  // Follows the same steps as add_joined_row with blank record values, so an item that could not
  // be checked still appears, with the reason in the check column.
  start_joined_row(table, equipment);
  table.set_all(blank_record);
  finish_joined_row(table, row, message);
  const auto& nodes = checker_.get_nodes(row.ny);
  // There is no record to tie the row to a model, so the first node found for ny gives the name,
  // and the workbook name serves when there is none.
  table.set(enum_text(TableNode::NAME), Value{nodes.empty() ? row.name : nodes.front().name});
}

std::string EquipmentPlus::object_name(const EquipmentRow& row, const Value& rm_id) const {
  // The same ny can occur in several models with different names, so the node is matched by the
  // record's rm_id; the workbook name is the fallback.
  for (const NodeCalcData& node : checker_.get_nodes(row.ny))
    if (node.rm_id() == rm_id) return node.name;
  return row.name;
}

PivotDataFields EquipmentNode::pivot_fields_data() const { return node_data_fields(); }

int& EquipmentNode::sheet_counter() const {
  // One counter for the whole class, shared by its instances and kept between calls; the returned
  // reference lets a caller advance it.
  static int counter = 0;
  return counter;
}

std::optional<DataTable> EquipmentNode::merge_plus(const std::vector<EquipmentRow>& rows) const {
  JoinedTable joined;
  for (const EquipmentRow& row : rows) {
    const RowMapping equipment = row.to_dict();
    // Each record gives one joined row. A row for which the check returns nothing adds nothing
    // here, whereas the place-based classes add a row with a message.
    for (const auto& [record, result] : checker_.check_node(row, breakers_only_)) {
      if (registry_) registry_->register_node_result(row.eq_id, result, row.ny, row.place.raw(), record.name);
      add_joined_row(joined, equipment, row, record, result.to_str());
    }
  }
  return table_or_nothing(joined);
}

std::map<std::string, int> EquipmentVetv::precision() const { return {{enum_text(TableVetv::TIME_KZ), 3}}; }

PivotDataFields EquipmentVetv::pivot_fields_data() const {
  return {{enum_text(TableVetv::TKZ_3PH_MAX), "I(3ф)макс., кА"},
          {enum_text(TableVetv::TKZ_1PH_MAX), "I(1ф)макс., кА"},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_3F), "Та, c"},
          {enum_text(TableNode::TKZ_TIME_CONSTANT_1F), "Та(0), c"},
          {enum_text(TableVetv::TIME_KZ), "tоткл., c."},
          {enum_text(TableVetv::I_THERMAL_MAX), "Iтерм.экв., кА"},
          {enum_text(TableVetv::TKZ_SHOCK), "iуд., кА"}};
}

int& EquipmentVetv::sheet_counter() const {
  static int counter = 0;
  return counter;
}

std::optional<DataTable> EquipmentVetv::merge_plus(const std::vector<EquipmentRow>& rows) const {
  JoinedTable joined;
  for (const EquipmentRow& row : rows) {
    // Node places are left to EquipmentNodeConnection. Empty and malformed places pass on, because
    // they are reported below.
    if (!in_filter(row) || row.place.is_node()) continue;
    const RowMapping equipment = row.to_dict();
    if (!row.place.is_branch()) {
      const std::string message = row.place.raw().empty() ? std::string("Поле place пустое")
                                                          : "Некорректный формат place: " + row.place.raw();
      // Only a filled but unreadable place, such as "536,abc", adds a user warning; a blank one is
      // still logged and shown in the table.
      if (!row.place.raw().empty())
        CalcMessagesCollector::add("Предупреждение", "Проверка оборудования",
                                   "Оборудование «" + row.name + "» (" + row.eq_id.short_text() +
                                       ", ny=" + std::to_string(row.ny) + "): " + message);
      EquipmentChecker::log_place_check_skipped(row, message);
      add_dummy_row(joined, equipment, row, checker_.get_dummy_branch_dict(), message);
      continue;
    }
    const auto checked = checker_.check_place_branch(row, breakers_only_);
    // The place reads as a branch, but the calculated data has no record for it, so the row is
    // kept with that message.
    if (checked.empty()) {
      EquipmentChecker::log_place_check_skipped(row, "ветвь place не найдена в расчётных данных");
      add_dummy_row(joined, equipment, row, checker_.get_dummy_branch_dict(), "Ветвь не найдена в РМ");
      continue;
    }
    for (const auto& [record, result] : checked) {
      add_joined_row(joined, equipment, row, record, result.to_str());
      // add_joined_row has just opened this row, so these calls still act on it. They must come
      // after it, or they would change the previous row.
      joined.set(enum_text(TableNode::NAME), Value{object_name(row, record.rm_id())});
      // The branch name typed by the user has priority; the record's name only fills a blank.
      if (row.vetv_name.empty()) joined.set(enum_text(TableEquipment::VETV_NAME), Value{record.name});
      if (registry_) registry_->register_place_result(row.eq_id, result, record.year());
    }
  }
  return table_or_nothing(joined);
}

PivotDataFields EquipmentNodeConnection::pivot_fields_data() const { return node_data_fields(); }

int& EquipmentNodeConnection::sheet_counter() const {
  static int counter = 0;
  return counter;
}

std::optional<DataTable> EquipmentNodeConnection::merge_plus(const std::vector<EquipmentRow>& rows) const {
  JoinedTable joined;
  for (const EquipmentRow& row : rows) {
    // Everything but a node place is skipped without a message, since EquipmentVetv handles
    // branches and reports empty or malformed places.
    if (!in_filter(row) || !row.place.is_node()) continue;
    const RowMapping equipment = row.to_dict();
    const auto checked = checker_.check_place_node(row, breakers_only_);
    // node_number() can be used in the message because the filter above has let only node places
    // through.
    if (checked.empty()) {
      EquipmentChecker::log_place_check_skipped(
          row, "узел place=" + std::to_string(row.place.node_number()) + " не найден в расчётных данных");
      add_dummy_row(joined, equipment, row, checker_.get_dummy_node_dict(), "Узел не найден в РМ");
      continue;
    }
    for (const auto& [record, result] : checked) {
      if (registry_) registry_->register_place_result(row.eq_id, result, record.year());
      add_joined_row(joined, equipment, row, record, result.to_str());
      // Names the node at the equipment's own ny in the record's model, not the node given in
      // place.
      joined.set(enum_text(TableNode::NAME), Value{object_name(row, record.rm_id())});
    }
  }
  return table_or_nothing(joined);
}

}  // namespace velto::tkz
