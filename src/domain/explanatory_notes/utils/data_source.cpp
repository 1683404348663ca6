/*
 * Gives the notes their view of a calculation database. Creating the source checks the file and
 * points the shared work path at it, and disconnecting or destroying the source puts the earlier
 * path back. A load then gathers violations, the combinations they were stored for, model
 * information and cut-off situations, all limited to the models that match the selection. The
 * getters for years and for a violation kind answer from that loaded state, the one for
 * temperatures reads its table afresh, and the one for disabled elements reads its table and
 * narrows it by the loaded combinations.
 */
#include "domain/explanatory_notes/utils/data_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <set>

#include <fmt/format.h>

#include "core/enum/enum.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/exceptions.h"
#include "domain/explanatory_notes/utils/model_filter.h"
#include "domain/with_disable/violations/stored_violation_rows.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/breach_tables.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::notes {
namespace {

const auto& data_source_logger() {
  static const auto log = velto::log::get("velto.domain.explanatory_notes.utils.data_source");
  return log;
}

using breach_in_rm::CombKey;

// A NaN counts as absent, as an empty cell does, so the conversions to integer behind this check
// do not receive one.
bool present(const Value& value) { return !is_empty(value) && !(is_double(value) && std::isnan(as_double(value))); }

std::string id_list(const std::vector<std::int64_t>& ids) {
  std::vector<std::string> texts;
  for (const std::int64_t id : ids) texts.push_back(std::to_string(id));
  return "[" + text::join(texts, ", ") + "]";
}

// Collects the distinct scheme-type codes of the stored combinations. An unset filter admits every
// model; a missing table or column gives an empty set, not an error.
std::set<std::string> stored_type_srs(const breach_in_rm::RmIdFilter& filter) {
  std::set<std::string> codes;
  if (!CombinationsDB::availability()) return codes;
  const DataTable combinations = CombinationsDB::get_df();
  const auto rm_column = combinations.find(column_key(KeyModel::rm_id));
  const auto type_column = combinations.find(column_key(KeyTableCombinationsDB::type_srs));
  if (!rm_column || !type_column) return codes;
  for (std::size_t row = 0; row < combinations.row_count(); ++row) {
    const Value id = combinations.at(row, *rm_column);
    const Value type = combinations.at(row, *type_column);
    if (!present(id) || !present(type) || (filter && !filter->count(as_int(id)))) continue;
    codes.emplace(text::strip(as_text(type)));
  }
  return codes;
}

}  // namespace

void require_sqlite_file(const std::filesystem::path& path) {
  std::error_code error;
  // The overload with an error code does not throw, so a missing path, a directory and a failed
  // query all end in the same DataSourceError.
  if (!std::filesystem::is_regular_file(path, error))
    throw DataSourceError("Файл базы данных не найден: " + text::path_text(path));
  // A file of zero length passes without a header, because SQLite treats it as an empty database.
  if (std::filesystem::file_size(path, error) == 0 && !error) return;
  // The length is given explicitly because the header's sixteenth byte is a NUL, which a view made
  // from the bare literal would leave out.
  static constexpr std::string_view kHeader{"SQLite format 3\0", 16};
  std::array<char, 16> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), head.size());
  // The count catches files shorter than 16 bytes, whose buffer would be only partly filled.
  if (in.gcount() != static_cast<std::streamsize>(head.size()) || std::string_view(head.data(), head.size()) != kHeader)
    throw DataSourceError("Файл " + text::path_text(path) + " не является базой данных SQLite");
}

// The check comes before the shared path is changed. If it throws, the destructor does not run, so
// nothing would restore a path replaced earlier.
DataOverloadUR::DataOverloadUR(std::string path_db) : DataSourceBase(path_db) {
  VLOG_INFO(data_source_logger(), "Инициализация источника данных: {}", path_db);
  require_sqlite_file(this->path_db());
  previous_path_db_ = PATHS_WORK.path_db;
  PATHS_WORK.path_db = this->path_db();
  VLOG_INFO(data_source_logger(), "Установлен путь к базе данных: {}", path_db);
}

DataOverloadUR::~DataOverloadUR() { disconnect(); }

// Runs on request and again from the destructor. Clearing the saved path makes the second call do
// nothing, so it cannot overwrite a path set in between.
void DataOverloadUR::disconnect() {
  if (!previous_path_db_) return;
  PATHS_WORK.path_db = *previous_path_db_;
  previous_path_db_.reset();
}

// A blank selection means all models. When the selection matches none, the result is false and the
// members keep what they held before.
bool DataOverloadUR::load_data(const std::vector<KeysBreach>& set_overload, const std::string& selection) {
  breach_in_rm::RmIdFilter filter;
  if (!text::strip(selection).empty()) {
    filter = ModelFilter::filter_by_selection(selection);
    // An unset filter means no restriction, while a set but empty one means that no model matched;
    // only the latter stops the load.
    if (filter && filter->empty()) {
      VLOG_WARN(data_source_logger(), "После фильтрации по условиям выборки не осталось моделей");
      return false;
    }
  }
  // The note tells violations only: the rows of loaded elements within their limits stay in the
  // database, while the situations they were stored for are still the note's situations.
  breach_in_rm::ManagerAllBreathMeta breaches;
  breaches.load_from_db(set_overload, filter, true);
  std::vector<std::pair<KeysBreach, std::set<CombKey>>> pairs_by_kind;
  usage_keys_comb_id.clear();
  for (const KeysBreach kind : set_overload) {
    std::set<CombKey> pairs;
    // A kind without a table of its own keeps an empty set and still gets an entry, so a later
    // lookup for it finds a manager and not null.
    if (const auto* table_class = BREACH_TABLES().find(enum_name(kind)))
      for (const CombKey& pair : stored_combinations_of(table_class->table().name()))
        if (!filter || filter->count(pair.first)) pairs.insert(pair);
    // Copied into the union before the set is moved away in the next statement.
    usage_keys_comb_id.insert(pairs.begin(), pairs.end());
    pairs_by_kind.emplace_back(kind, std::move(pairs));
  }
  // The information is loaded once for the union of all pairs, and each kind's manager is then
  // made from it. If one kind has (1,5) and (1,7) and another only (1,7), two pairs are loaded,
  // not three.
  manager_info_calculate::ManagerAllInfo info;
  info.load_from_id(usage_keys_comb_id);
  dict_name_breach__mg_info.clear();
  for (const auto& [kind, pairs] : pairs_by_kind)
    dict_name_breach__mg_info.emplace_back(kind, manager_info_calculate::ManagerAllInfo::create_manager_for_key(info, pairs));
  calculated_type_srs = stored_type_srs(filter);
  // The stored list is fetched without a filter, so situations of other models are removed right
  // after.
  cut_off_situations = contingency::stored_cut_off_situations();
  std::erase_if(cut_off_situations, [&](const auto& each) { return filter && !filter->count(each.ids.rm_id); });
  std::set<CombKey> cut_off_pairs;
  for (const auto& each : cut_off_situations) cut_off_pairs.insert({each.ids.rm_id, each.ids.comb_id});
  // Reset first, so that information from an earlier load does not remain when there are no
  // cut-off situations now.
  cut_off_info = {};
  if (!cut_off_pairs.empty()) cut_off_info.load_from_id(cut_off_pairs);
  // Moved last, since the managers for each kind are made from `info` above.
  mg_all_breath = std::move(breaches);
  mg_info = std::move(info);
  return true;
}

// Null when the last load did not ask for this kind. The pointer leads into a member that the next
// load clears, so it must not be kept across loads.
const manager_info_calculate::ManagerAllInfo* DataOverloadUR::info_for(KeysBreach kind) const {
  for (const auto& [each, info] : dict_name_breach__mg_info)
    if (each == kind) return &info;
  return nullptr;
}

std::string DataOverloadUR::get_years() const { return mg_info ? mg_info->manager_models.get_years() : std::string(); }

// Reads the whole models table, regardless of the selection. The set removes repeats and sorts by
// code, then temperature: (2,30), (1,25), (1,25) gives (1,25), (2,30).
std::vector<std::pair<std::int64_t, double>> DataOverloadUR::get_list_rbu_temperature() {
  if (!ModelsDB::availability()) return {};
  const DataTable models = ModelsDB::get_df();
  const auto code = models.find(column_key(KeyTableModelsDB::code_rbu));
  const auto temperature = models.find(column_key(KeyTableModelsDB::temperature));
  if (!code || !temperature) return {};
  std::set<std::pair<std::int64_t, double>> pairs;
  for (std::size_t row = 0; row < models.row_count(); ++row) {
    const Value code_value = models.at(row, *code);
    const Value temperature_value = models.at(row, *temperature);
    if (present(code_value) && present(temperature_value))
      pairs.emplace(as_int(code_value), as_double(temperature_value));
  }
  return {pairs.begin(), pairs.end()};
}

// Returns the distinct names in sorted order. Any standard exception is logged and gives an empty
// list, so a caller cannot tell a failure from a table without elements.
std::vector<std::string> DataOverloadUR::get_disabled_elements_list() const {
  try {
    if (!DisabledElementsDB::availability()) {
      VLOG_INFO(data_source_logger(), "Не найдено отключаемых элементов в таблице Disabled_Elements");
      return {};
    }
    const DataTable elements = DisabledElementsDB::get_df();
    const std::size_t rm_column = elements.position(column_key(KeyModel::rm_id));
    const std::size_t name_column = elements.position(column_key(KeyTableDisabledElementsDB::dname));
    std::vector<std::size_t> rows;
    if (usage_keys_comb_id.empty()) {
      VLOG_INFO(data_source_logger(), "Нет данных о комбинациях нарушений — используются все отключаемые элементы из таблицы Disabled_Elements");
    } else {
      // Elements are matched by model alone; the combination half of the pair plays no part.
      std::set<std::int64_t> rm_ids;
      for (const CombKey& pair : usage_keys_comb_id) rm_ids.insert(pair.first);
      for (std::size_t row = 0; row < elements.row_count(); ++row)
        if (const Value id = elements.at(row, rm_column); present(id) && rm_ids.count(as_int(id))) rows.push_back(row);
      if (rows.empty()) {
        std::vector<std::int64_t> in_table;
        std::size_t distinct = 0;
        std::set<std::int64_t> seen;
        for (std::size_t row = 0; row < elements.row_count(); ++row) {
          const Value id = elements.at(row, rm_column);
          if (!present(id) || !seen.insert(as_int(id)).second) continue;
          // Only the first 20 distinct ids are kept for the warning, but counting goes on so that
          // the message can end in "..." when there are more.
          if (++distinct <= 20) in_table.push_back(as_int(id));
        }
        VLOG_WARN(data_source_logger(),
                  "В Disabled_Elements нет строк с rm_id из расчёта. rm_id из комбинаций: {}, rm_id в таблице: {}{}. "
                  "Используются все отключаемые элементы из таблицы.",
                  id_list({rm_ids.begin(), rm_ids.end()}), id_list(in_table), distinct > 20 ? "..." : "");
      }
    }
    // Serves both cases without a match: no combinations loaded, or none of their models in the
    // table. All rows are then used.
    if (rows.empty())
      for (std::size_t row = 0; row < elements.row_count(); ++row) rows.push_back(row);
    std::set<std::string> names;
    for (const std::size_t row : rows)
      if (const Value name = elements.at(row, name_column); present(name))
        if (std::string item = as_text(name); !item.empty()) names.insert(std::move(item));
    VLOG_INFO(data_source_logger(), "Найдено {} уникальных отключаемых элементов", names.size());
    return {names.begin(), names.end()};
  } catch (const std::exception& error) {
    VLOG_ERROR(data_source_logger(), "Ошибка при получении списка отключаемых элементов: {}", error.what());
    return {};
  }
}

}  // namespace velto::notes
