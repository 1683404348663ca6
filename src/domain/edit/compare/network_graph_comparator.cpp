/*
 * Compares network models in two phases joined by database tables. The save methods take one
 * loaded model and add its rows, marked with its rm_id; later build_count_excel and the
 * constructor read the rows of all models back and write workbooks. Both phases get their table
 * names from count_table_name and value_table_name, so they must be given the same panel number
 * and the same pairs. The constructor does the whole comparison itself and leaves no state in the
 * object.
 */
#include "domain/edit/compare/network_graph_comparator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/edit/result_workbook.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/table_db.h"

namespace velto {
namespace {

const auto& network_graph_comparator_logger() {
  static const auto log = velto::log::get("velto.domain.edit.compare");
  return log;
}

constexpr std::string_view kRmId = "rm_id";
constexpr std::string_view kMissing = "ОТСУТСТВУЕТ";

ColumnKey key_of(std::string_view title) { return ColumnKey(std::string(title)); }

// The model table's ids and file names in the order of the model list (the ids), whatever order
// the model processes appended their rows in.
std::vector<std::pair<std::int64_t, std::string>> model_files(std::map<std::int64_t, std::string>* folders = nullptr) {
  std::map<std::int64_t, std::string> by_id;
  // Without the model table the result is empty and the folders map stays as it was given.
  if (!ModelsDB::availability()) return {};
  const DataTable models = ModelsDB::get_df();
  const ColumnKey file = key_of(KeyTableModelsDB::file_extension);
  const ColumnKey dir = key_of(KeyTableModelsDB::dir);
  const bool has_dir = models.contains(dir);
  for (std::size_t r = 0; r < models.row_count(); ++r) {
    const std::int64_t id = as_int(models.at(r, key_of(kRmId)));
    // The first row of an id wins. A repeated one is skipped here, before its folder could replace
    // the one already stored.
    if (!by_id.try_emplace(id, as_text(models.at(r, file))).second) continue;
    if (folders && has_dir) (*folders)[id] = as_text(models.at(r, dir));
  }
  return {by_id.begin(), by_id.end()};
}

// The deepest folder holding all the given folders.
std::filesystem::path common_folder(const std::vector<std::filesystem::path>& folders) {
  // Needs at least one folder; the caller asks only for names shared by two or more models. Whole
  // path components are compared, so /w/ab and /w/a share /w and not /w/a. Folders with nothing in
  // common give an empty path.
  std::filesystem::path common = folders.front();
  for (const auto& folder : folders) {
    std::filesystem::path shared;
    for (auto a = common.begin(), b = folder.begin(); a != common.end() && b != folder.end() && *a == *b; ++a, ++b)
      shared /= *a;
    common = shared;
  }
  return common;
}

// One heading per model: its file name, or, for a name that several models share (models of one
// name in different sub-folders), the file's path from the folder that holds them all.
std::vector<std::string> model_headings(const std::vector<std::pair<std::int64_t, std::string>>& models,
                                        const std::map<std::int64_t, std::string>& folders) {
  std::map<std::string, std::vector<std::filesystem::path>> folders_of_name;
  for (const auto& [id, file] : models) {
    const auto folder = folders.find(id);
    // A model without a known folder still adds an empty path, so the list's size is the number of
    // models with that file name.
    folders_of_name[file].push_back(folder == folders.end() ? std::filesystem::path() : text::to_path(folder->second));
  }
  std::vector<std::string> headings;
  std::set<std::string> taken;
  for (const auto& [id, file] : models) {
    std::string heading = file;
    const auto& shared = folders_of_name[file];
    if (shared.size() > 1) {
      const auto folder = folders.find(id);
      const std::filesystem::path own = folder == folders.end() ? std::filesystem::path() : text::to_path(folder->second);
      // For net.rst in /w/a and in /w/b the common folder is /w and the headings are a/net.rst and
      // b/net.rst. A file lying in the common folder itself gets the relative path "." first,
      // which lexically_normal drops, leaving net.rst.
      heading = text::path_text((own.lexically_relative(common_folder(shared)) / text::to_path(file)).lexically_normal());
    }
    // A heading still taken (no folder in the table) gets the model's id in front.
    if (!taken.insert(heading).second) {
      heading = "[" + std::to_string(id) + "] " + heading;
      // The prefixed heading is recorded too, so the models after it are checked against it.
      taken.insert(heading);
    }
    headings.push_back(std::move(heading));
  }
  return headings;
}

// A model without rows is absent from the result rather than present with 0; callers have to test
// for it.
std::map<std::int64_t, std::int64_t> rows_per_model(const DataTable& table) {
  std::map<std::int64_t, std::int64_t> counts;
  const std::size_t id = table.position(key_of(kRmId));
  for (std::size_t r = 0; r < table.row_count(); ++r) ++counts[as_int(table.at(r, id))];
  return counts;
}

// Values of one element across the models are equal when every model has it with the same value.
bool all_equal(const std::map<std::int64_t, Value>& by_model, std::size_t model_count) {
  // Fewer entries than models means that some model lacks the element, which counts as a
  // difference even when the values present agree. The check also guards begin() below against an
  // empty map, as long as model_count is at least 1.
  if (by_model.size() < model_count) return false;
  const Value& first = by_model.begin()->second;
  return std::all_of(by_model.begin(), by_model.end(), [&](const auto& entry) { return entry.second == first; });
}

// The stored value tables have one key column, so a key such as "ip,iq,np" cannot be used and
// raises ValueError. Branches (vetv) are answered first with the single field s_key and never
// reach that check.
std::string key_field_of(const rastr::RastrTable& table) {
  if (table.name() == "vetv") return "s_key";
  const std::string key = table.key();
  if (key.find(',') != std::string::npos)
    throw ValueError("Сравнение значений возможно только для таблиц с ключом из одного поля: " + table.name() +
                     " (ключ " + key + ")");
  return key;
}

}  // namespace

std::string NetworkGraphComparator::count_table_name(int num_panel, std::string_view table) {
  // For panel 3 and the table node the name ends in 3_count_node; value_table_name for the field
  // sta ends in 3_node_sta.
  return std::string(CompareRmDB::name) + std::to_string(num_panel) + "_count_" + std::string(table);
}

std::string NetworkGraphComparator::value_table_name(int num_panel, std::string_view table, std::string_view field) {
  return std::string(CompareRmDB::name) + std::to_string(num_panel) + "_" + std::string(table) + "_" +
         std::string(field);
}

ComparePairs NetworkGraphComparator::parse_pairs(std::string_view text) {
  ComparePairs pairs;
  if (text.find('=') == std::string_view::npos) return pairs;
  // Whitespace goes before the split, so names need no trimming later. "node=sta,,pn; vetv=sta;
  // node=vn" ends as node with vn, then vetv with sta: the empty field is dropped and the second
  // node part overwrites the fields but keeps the first place.
  for (const auto& part : text::split(text::remove_whitespace(text), ";")) {
    const auto equal = part.find('=');
    if (equal == std::string::npos) continue;
    std::string table = part.substr(0, equal);
    std::vector<std::string> fields;
    for (const auto& field : text::split(part.substr(equal + 1), ","))
      if (!field.empty()) fields.push_back(field);
    const auto existing = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == table; });
    if (existing != pairs.end())
      existing->second = std::move(fields);
    else
      pairs.emplace_back(std::move(table), std::move(fields));
  }
  return pairs;
}

void NetworkGraphComparator::save_count_to_db(rastr::RastrModel& rm, int num_panel) {
  for (const auto& count : COUNT_TABLES) {
    const std::string name(count.table);
    // The try block is inside the loop, so a table that cannot be read costs only its own count
    // and the others are still stored.
    try {
      if (rm.tb->find(name) < 0) continue;
      const auto rows = (*rm.tb)(name).get_df(std::string(count.keys), "");
      // Nothing is stored for an empty table; build_count_excel shows 0 for a model it finds no
      // rows of.
      if (!rows || rows->row_count() == 0) continue;
      std::vector<Value> ids(rows->row_count(), Value{static_cast<std::int64_t>(rm.id)});
      // Only the first key column is kept, for vetv just ip. That is enough because the rows are
      // merely counted per rm_id and never matched with each other.
      const DataTable frame = DataTable::from_columns(
          {{key_of("_key"), rows->column(0)}, {key_of(kRmId), Column::from_values(ids)}});
      TableDB(count_table_name(num_panel, name)).add_df(frame);
    } catch (const std::exception& e) {
      VLOG_WARN(network_graph_comparator_logger(), "Пропуск таблицы {} для подсчёта: {}", name, e.what());
    }
  }
}

void NetworkGraphComparator::save_data_to_db(rastr::RastrModel& rm, int num_panel, const ComparePairs& pairs) {
  for (const auto& [name, fields] : pairs) {
    // Unlike the counts, nothing is caught here: an error in one table, such as a key of several
    // fields, ends the saving and reaches the caller.
    auto table = (*rm.tb)(name);
    const std::string key = key_field_of(table);
    // Key and fields are read in one call, so the columns below come from the same rows and stay
    // aligned.
    const auto rows = table.get_df(key + "," + text::join(fields, ","), "");
    if (!rows || rows->row_count() == 0) continue;
    const Column ids = Column::from_values(std::vector<Value>(rows->row_count(), Value{static_cast<std::int64_t>(rm.id)}));
    for (const auto& field : fields) {
      VLOG_INFO(network_graph_comparator_logger(), "Сохранение {} в базу данных {}", name, field);
      // The key must stay the first column: the constructor finds it by position 0, while the
      // value and rm_id are found by name.
      const DataTable frame = DataTable::from_columns(
          {{key_of(key), rows->column(key_of(key))}, {key_of(field), rows->column(key_of(field))}, {key_of(kRmId), ids}});
      TableDB(value_table_name(num_panel, name, field)).add_df(frame);
    }
  }
}

void NetworkGraphComparator::build_count_excel(const std::filesystem::path& path_xl, int num_panel) {
  std::map<std::int64_t, std::string> folders;
  const auto models = model_files(&folders);
  std::vector<ColumnKey> keys{key_of("Параметр")};
  // Headings and cells both follow the order of models, which is what puts each count under its
  // own model.
  for (const auto& heading : model_headings(models, folders)) keys.push_back(key_of(heading));
  Rows rows;
  for (const auto& count : COUNT_TABLES) {
    std::map<std::int64_t, std::int64_t> counts;
    const TableDB stored(count_table_name(num_panel, count.table));
    // A missing table or a failed read leaves counts empty, so the row is still written, with 0
    // for every model.
    try {
      if (stored.availability()) counts = rows_per_model(stored.get_df());
    } catch (const std::exception& e) {
      VLOG_WARN(network_graph_comparator_logger(), "Ошибка чтения счётчика {}: {}", count.table, e.what());
    }
    Row row{Value{std::string(count.label)}};
    for (const auto& model : models) row.push_back(Value{counts.contains(model.first) ? counts[model.first] : 0});
    rows.push_back(std::move(row));
  }
  const DataTable table = DataTable::from_rows(std::move(keys), rows);
  const std::string sheet = "Количество элементов";
  df_in_excel({{sheet, &table}}, path_xl, {.index = false});
  finish_result_sheets(path_xl, {sheet});
}

NetworkGraphComparator::NetworkGraphComparator(const std::filesystem::path& path_xl, int num_panel,
                                               const ComparePairs& pairs) {
  const auto models = model_files();
  // Used below for column headings. An id without a row in the model table gets an empty file name
  // there, and its heading is just the id in brackets.
  std::map<std::int64_t, std::string> file_of(models.begin(), models.end());
  std::vector<std::pair<std::string, DataTable>> sheets;
  std::map<std::int64_t, std::map<std::string, std::int64_t>> counts;  // model → table → rows
  std::vector<std::string> counted;

  for (const auto& [name, fields] : pairs) {
    bool first_field = true;
    for (const auto& field : fields) {
      const TableDB stored(value_table_name(num_panel, name, field));
      if (!stored.availability()) continue;
      const DataTable data = stored.get_df();
      // One field is enough for the row counts, because save_data_to_db writes every field of a
      // table from the same rows. The first field that has a stored table is used.
      if (first_field) {
        for (const auto& [id, n] : rows_per_model(data)) counts[id][name] = n;
        counted.push_back(name);
        first_field = false;
      }
      const ColumnKey key_column = data.key(0);
      const std::size_t key_pos = 0, value_pos = data.position(key_of(field)), id_pos = data.position(key_of(kRmId));
      // Element key → model → value. The ordered map also sorts the rows of the sheet by key.
      std::map<Value, std::map<std::int64_t, Value>> pivot;
      // Only models with rows in this table become columns. One that stored nothing here is left
      // out of the comparison instead of making every element differ.
      std::set<std::int64_t> ids;
      for (std::size_t r = 0; r < data.row_count(); ++r) {
        const std::int64_t id = as_int(data.at(r, id_pos));
        ids.insert(id);
        // If a model stored the same key twice, the first value stays.
        pivot[data.at(r, key_pos)].try_emplace(id, data.at(r, value_pos));
      }
      std::vector<ColumnKey> keys{key_column};
      for (const std::int64_t id : ids) keys.push_back(key_of("[" + std::to_string(id) + "] " + file_of[id]));
      Rows rows;
      for (const auto& [element, by_model] : pivot) {
        // With models 1 and 2, an element holding 5 in both is skipped, while one holding 5 only
        // in model 1 gives a row with 5 and the missing mark. With a single model nothing can
        // differ.
        if (all_equal(by_model, ids.size())) continue;
        Row row{element};
        for (const std::int64_t id : ids) {
          const auto found = by_model.find(id);
          row.push_back(found == by_model.end() ? Value{std::string(kMissing)} : found->second);
        }
        rows.push_back(std::move(row));
      }
      const std::string sheet = fs::safe_sheet_name(name + "_" + field);
      if (rows.empty()) {
        VLOG_INFO(network_graph_comparator_logger(), "{} идентичны во всех моделях", sheet);
        continue;
      }
      sheets.emplace_back(sheet, DataTable::from_rows(std::move(keys), rows));
    }
  }

  std::vector<ColumnKey> info_keys{key_of(kRmId), key_of(KeyTableModelsDB::file_extension)};
  for (const auto& name : counted) info_keys.push_back(key_of(name));
  Rows info_rows;
  for (const auto& [id, file] : models) {
    // Models that stored no values for the chosen tables are not listed.
    if (!counts.contains(id)) continue;
    Row row{Value{id}, Value{file}};
    // An empty cell, not 0, marks a table for which this model has no stored rows.
    for (const auto& name : counted)
      row.push_back(counts[id].contains(name) ? Value{counts[id][name]} : Value{});
    info_rows.push_back(std::move(row));
  }
  sheets.emplace_back("Данные о РМ", DataTable::from_rows(std::move(info_keys), info_rows));

  SheetTables tables;
  std::vector<std::string> names;
  for (const auto& [sheet, table] : sheets) {
    if (table.row_count() == 0) continue;
    // The pointer refers to an element of sheets, so sheets must not grow or be destroyed before
    // df_in_excel has run.
    tables.emplace_back(sheet, &table);
    names.push_back(sheet);
  }
  df_in_excel(tables, path_xl, {.index = false});
  // With no table left there is no sheet to finish, so the step is skipped.
  if (!names.empty()) finish_result_sheets(path_xl, names);
}

}  // namespace velto
