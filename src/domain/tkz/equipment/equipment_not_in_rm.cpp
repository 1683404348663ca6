/*
 * Records equipment that refers to nodes or branches a model does not have, and later turns the
 * records into messages. For each model its elements are collected into sets, the sheets prepared
 * for calculation are compared with them, and the misses are appended to one database table. That
 * table is the only link to the second stage, which groups its rows by sheet and element and lists
 * the models concerned. The messages therefore have to be built after the models have been
 * written.
 */
#include "domain/tkz/equipment/equipment_not_in_rm.h"

#include <map>

#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/tkz/equipment/equipment_data_loader.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::tkz {
namespace {

std::string not_in_rm_table() { return std::string(enum_name(NameTablesTKZ::EQUIPMENT_NOT_IN_RM)); }

// No texts give nullopt and not an empty table, which lets the caller skip the result with a plain
// test.
std::optional<DataTable> element_rows(const std::vector<std::string>& texts) {
  if (texts.empty()) return std::nullopt;
  Rows rows;
  for (const std::string& text : texts) rows.push_back({Value{text}});
  return DataTable::from_rows({enum_text(TableEquipmentNotInRM::DATA_NOT_IN_RM)}, {ColumnType::Text}, rows);
}

// Looks for both kinds of slash, so "C:\rm\a.rst" and "/rm/a.rst" both give "a.rst". A path ending
// in a slash gives an empty name, which messages() leaves out.
std::string model_short_name(const std::string& path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

ModelElements ModelElements::of(rastr::RastrModel& model) {
  ModelElements out;
  for (const Row& row : model.tb->node().get_array("ny", "")) out.nodes.insert(as_int(row[0]));
  for (const Row& row : model.tb->vetv().get_array("ip,iq,np", "")) {
    const std::int64_t ip = as_int(row[0]), iq = as_int(row[1]), np = as_int(row[2]);
    // Each branch goes in twice, so 5,7,0 in the model is also found by a place written 7,5,0 and
    // lookups need no second try.
    out.branches.insert({ip, iq, np});
    out.branches.insert({iq, ip, np});
  }
  return out;
}

std::optional<DataTable> CheckNYEquipmentInRM::check_ny(const ModelElements& model, const DataTable& sheet) {
  // Numbers from both columns meet in one set, so a node named in several rows, or as ny and as
  // place, is reported once per sheet. Either column may be absent.
  std::set<std::int64_t> nodes;
  if (const auto ny = sheet.find(enum_text(TableEquipment::NY)))
    for (std::size_t r = 0; r < sheet.row_count(); ++r) nodes.insert(as_int(sheet.at(r, *ny)));
  if (const auto place = sheet.find(enum_text(TableEquipment::PLACE)))
    for (std::size_t r = 0; r < sheet.row_count(); ++r)
      if (const Place parsed = Place::from_raw(sheet.at(r, *place)); parsed.is_node()) nodes.insert(parsed.node_number());
  std::vector<std::string> texts;
  for (const std::int64_t node : nodes)
    if (!model.nodes.contains(node)) texts.push_back("Узел " + std::to_string(node) + " отсутствует в РМ");
  return element_rows(texts);
}

std::optional<DataTable> CheckNYEquipmentInRM::check_vetv(const ModelElements& model, const DataTable& sheet) {
  const auto place = sheet.find(enum_text(TableEquipment::PLACE));
  if (!place) return std::nullopt;
  std::set<BranchKey> branches;
  for (std::size_t r = 0; r < sheet.row_count(); ++r)
    if (const Place parsed = Place::from_raw(sheet.at(r, *place)); parsed.is_branch()) branches.insert(parsed.branch_key());
  std::vector<std::string> texts;
  for (const auto& [ip, iq, np] : branches)
    if (!model.branches.contains({ip, iq, np}))
      texts.push_back("Ветвь " + std::to_string(ip) + "," + std::to_string(iq) + "," + std::to_string(np) +
                      " отсутствует в РМ");
  return element_rows(texts);
}

void CheckNYEquipmentToDB::rec_ny_in_db(rastr::RastrModel& model, const std::string& path_xl,
                                        const std::string& sheets, const std::filesystem::path& path_db) {
  // Tested here as well as in the called method, so that the model's tables are not read when
  // there is no workbook or sheet to compare.
  if (path_xl.empty() || sheets.empty()) return;
  rec_elements_in_db(ModelElements::of(model), text::path_text(model.nm().path_file), path_xl, sheets, path_db);
}

void CheckNYEquipmentToDB::rec_elements_in_db(const ModelElements& model, const std::string& model_path,
                                              const std::string& path_xl, const std::string& sheets,
                                              const std::filesystem::path& path_db) {
  if (path_xl.empty() || sheets.empty()) return;
  Rows rows;
  for (const auto& [sheet, table] : EquipmentDataLoader::load_for_calc(path_xl, sheets)) {
    for (const auto& found : {check_ny(model, table), check_vetv(model, table)}) {
      if (!found) continue;
      for (std::size_t r = 0; r < found->row_count(); ++r)
        rows.push_back({found->at(r, 0), Value{sheet}, Value{model_path}, Value{path_xl}});
    }
  }
  // With nothing missing the database is left untouched, so the table may not exist at all;
  // messages() allows for that.
  if (rows.empty()) return;
  const DataTable frame = DataTable::from_rows(
      {enum_text(TableEquipmentNotInRM::DATA_NOT_IN_RM), enum_text(TableEquipmentNotInRM::SHEET),
       enum_text(TableEquipmentNotInRM::RM_NAME), enum_text(TableEquipmentNotInRM::PATH_XL)},
      {ColumnType::Text, ColumnType::Text, ColumnType::Text, ColumnType::Text}, rows);
  sql::SaveOptions options;
  // Every model adds to the same table, so replacing it would lose the rows written for the models
  // before.
  options.if_exists = sql::IfExists::Append;
  sql::save_to_sqlite(path_db, not_in_rm_table(), frame, options);
}

std::vector<std::string> CheckNYEquipmentToXL::messages(const std::filesystem::path& path_db) {
  // The order matters: the table is asked for its rows only once it is known to exist.
  if (!sql::check_availability_in_db(path_db, not_in_rm_table()) || !sql::is_table_not_empty(path_db, not_in_rm_table()))
    return {};
  const DataTable stored = sql::get_df_from_sql_query("SELECT * FROM \"" + not_in_rm_table() + "\"", path_db);
  const std::size_t element = stored.position(enum_text(TableEquipmentNotInRM::DATA_NOT_IN_RM));
  const std::size_t sheet = stored.position(enum_text(TableEquipmentNotInRM::SHEET));
  const std::size_t model = stored.position(enum_text(TableEquipmentNotInRM::RM_NAME));
  // The key puts the sheet before the element, which gives the text order of the messages. The set
  // drops repeated model names, so models with the same file name in different folders appear
  // once.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> groups;
  for (std::size_t r = 0; r < stored.row_count(); ++r) {
    // The group is created before the name is looked at, so an element still gets its message when
    // the model name is empty.
    auto& models = groups[{as_text(stored.at(r, sheet)), as_text(stored.at(r, element))}];
    if (const std::string name = model_short_name(as_text(stored.at(r, model))); !name.empty()) models.insert(name);
  }
  std::vector<std::string> out;
  for (const auto& [key, models] : groups) {
    // Empty parts are left out together with their separator. Sheet Т1, missing node 5 and models
    // a and b give "Лист: Т1 | Узел 5 отсутствует в РМ | РМ: a, b".
    std::vector<std::string> parts;
    if (!key.first.empty()) parts.push_back("Лист: " + key.first);
    if (!key.second.empty()) parts.push_back(key.second);
    if (!models.empty()) parts.push_back("РМ: " + text::join(models, ", "));
    out.push_back(text::join(parts, " | "));
  }
  return out;
}

void CheckNYEquipmentToXL::rec_ny_as_messages(const std::filesystem::path& path_db) {
  for (const std::string& message : messages(path_db))
    CalcMessagesCollector::add("Предупреждение", enum_value(NameTablesTKZ::EQUIPMENT_NOT_IN_RM), message);
}

}  // namespace velto::tkz
