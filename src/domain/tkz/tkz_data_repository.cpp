/*
 * Moves short-circuit results between the model objects and the work database and prepares them
 * for the workbooks. save_calculation_results appends the nodes a model has not saved yet, with
 * their branches, and save_panel_nys records which nodes a panel asked for. On the way back,
 * load_calculation_results reads the tables, merge_tables joins them into a node frame and a
 * branch frame, and filter_by_panel_nys cuts either one down to a panel's pairs. The model number
 * and the node number, under the titles of TableNode, are the keys that tie all of this together.
 */
#include "domain/tkz/tkz_data_repository.h"

#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/table/table_concat.h"
#include "core/table/table_join.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"
#include "domain/tkz/rastr_model_tkz.h"
#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto::tkz {
namespace {

const auto& tkz_data_repository_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.tkz_data_repository");
  return log;
}

std::string table_name(NameTablesTKZ member) { return std::string(enum_name(member)); }

const std::string& rm_id_title() {
  static const std::string t = enum_text(TableNode::RM_ID);
  return t;
}
const std::string& ny_title() {
  static const std::string t = enum_text(TableNode::NY);
  return t;
}

// Adds one cell for each row, so the frame must already have all its rows.
void add_rm_id(DataTable& frame, std::int64_t rm_id) {
  Column column(ColumnType::Int);
  for (std::size_t i = 0; i < frame.row_count(); ++i) column.push_back(Value{rm_id});
  frame.add_column(rm_id_title(), std::move(column));
}

// Answers null for an absent table; otherwise the pointer leads into the map and is valid only
// while the map lives.
const DataTable* table_of(const TkzTables& tables, const std::string& name) {
  const auto it = tables.find(name);
  return it == tables.end() ? nullptr : &it->second;
}

}  // namespace

void TKZDataRepository::save_calculation_results(const std::filesystem::path& path_db, rastr::RastrModelTKZ& model) {
  if (!model.all_node || model.all_node->empty()) {
    VLOG_INFO(tkz_data_repository_logger(), "Нет данных для сохранения");
    return;
  }
  // No set yet means that nothing of this model has been saved.
  const std::set<std::int64_t> saved = model.saved_node_nys.value_or(std::set<std::int64_t>{});
  std::vector<NodeKZ*> fresh;
  for (const auto& node : model.all_node->nodes())
    if (!saved.count(node->ny)) fresh.push_back(node.get());
  if (fresh.empty()) {
    VLOG_INFO(tkz_data_repository_logger(), "Все узлы уже сохранены в БД");
    return;
  }
  std::vector<DataTable> node_rows, branch_rows;
  node_rows.reserve(fresh.size());
  branch_rows.reserve(fresh.size());
  for (NodeKZ* node : fresh) {
    // The derived values must be computed before the two calls below export the node and its
    // branches.
    node->calc_parameters_tkz();
    node_rows.push_back(node->get_data_node_for_db());
    branch_rows.push_back(node->get_data_vetv_for_db());
  }
  const std::int64_t rm_id = model.id;
  DataTable nodes = concat_rows(node_rows, {.ignore_labels = true});
  DataTable branches = concat_rows(branch_rows, {.ignore_labels = true});
  add_rm_id(nodes, rm_id);
  add_rm_id(branches, rm_id);

  const std::string node_table = table_name(NameTablesTKZ::NODE);
  const std::string vetv_table = table_name(NameTablesTKZ::VETV);
  const std::string calculations_table = table_name(NameTablesTKZ::CALCULATIONS_PERFORMED);
  DataTable calculations =
      DataTable::from_rows({std::string(enum_value(TableCalculations::RM_ID))}, {ColumnType::Int}, {{Value{rm_id}}});
  std::vector<sql::NamedTable> entries{{node_table, nodes}, {vetv_table, branches}};
  // The model is entered as calculated only with its first save. The tables are appended to, so a
  // second row for the same model would double its nodes in the joins of merge_tables.
  if (saved.empty()) entries.push_back({calculations_table, calculations});
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Append;
  // Nodes without their branches would show in the workbooks with empty model columns.
  options.one_transaction = true;
  sql::save_to_sqlite(path_db, entries, options);

  // Nodes are marked only after the save went through; if it throws, they remain new and the next
  // call tries them again. emplace starts from the earlier numbers, so these stay marked.
  auto& marked = model.saved_node_nys.emplace(saved);
  for (const NodeKZ* node : fresh) marked.insert(node->ny);
  VLOG_INFO(tkz_data_repository_logger(), "Данные сохранены в БД ({} узлов): {}", fresh.size(), text::path_text(path_db));
}

// Rows are appended without looking for earlier ones, so saving the same nodes twice repeats them;
// the DISTINCT in load_panel_nys folds them together.
void TKZDataRepository::save_panel_nys(const std::filesystem::path& path_db, const std::string& panel_name,
                                       std::int64_t rm_id, const std::set<std::int64_t>& nys) {
  if (nys.empty()) return;
  Rows rows;
  rows.reserve(nys.size());
  for (const std::int64_t ny : nys) rows.push_back({Value{panel_name}, Value{rm_id}, Value{ny}});
  const DataTable frame = DataTable::from_rows({"panel_name", rm_id_title(), ny_title()},
                                               {ColumnType::Text, ColumnType::Int, ColumnType::Int}, rows);
  sql::SaveOptions options;
  options.if_exists = sql::IfExists::Append;
  sql::save_to_sqlite(path_db, table_name(NameTablesTKZ::PANEL_NYS), frame, options);
}

std::optional<PanelNodePairs> TKZDataRepository::load_panel_nys(const std::string& panel_name) {
  const auto path_db = work_database::path_db();
  const std::string table = table_name(NameTablesTKZ::PANEL_NYS);
  if (!sql::check_availability_in_db(path_db, table)) return std::nullopt;
  // The column titles contain spaces and therefore need the quotes; the panel name is bound as a
  // parameter.
  const DataTable rows = sql::get_df_from_sql_query(
      "SELECT DISTINCT \"" + rm_id_title() + "\", \"" + ny_title() + "\" FROM \"" + table + "\" WHERE panel_name = ?",
      path_db, {}, {Value{panel_name}});
  // A panel without rows answers nullopt, like a missing table, and not an empty list.
  // PivotTableService takes nullopt as no filter, but an empty list as no rows at all.
  if (rows.row_count() == 0) return std::nullopt;
  PanelNodePairs pairs;
  pairs.reserve(rows.row_count());
  for (const RowView row : rows) pairs.emplace_back(as_int(row[0]), as_int(row[1]));
  return pairs;
}

DataTable TKZDataRepository::filter_by_panel_nys(const DataTable& data, const PanelNodePairs& pairs) {
  // The set makes each row's lookup logarithmic and ignores repeated pairs.
  const std::set<std::pair<std::int64_t, std::int64_t>> wanted(pairs.begin(), pairs.end());
  const std::size_t rm = data.position(rm_id_title());
  const std::size_t ny = data.position(ny_title());
  return filter_rows(data, [&](const RowView& row) {
    const Value a = row[rm], b = row[ny];
    // A row lacking either number cannot match a pair and is dropped before the conversion to
    // integers.
    if (is_empty(a) || is_empty(b)) return false;
    return wanted.count({as_int(a), as_int(b)}) > 0;
  });
}

std::optional<TkzTables> TKZDataRepository::load_calculation_results() {
  const auto path_db = work_database::path_db();
  // This table stands for the presence of results, because it is written in one transaction with a
  // model's first nodes.
  if (!sql::check_availability_in_db(path_db, table_name(NameTablesTKZ::CALCULATIONS_PERFORMED))) {
    VLOG_WARN(tkz_data_repository_logger(), "Расчетные данные отсутствуют в БД");
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (const auto member : enum_members<NameTablesTKZ>())
    if (member != NameTablesTKZ::PANEL_NYS) names.push_back(table_name(member));
  names.emplace_back(ModelsDB::name);
  TkzTables tables;
  for (auto& [name, frame] : sql::get_dict_from_sql(path_db, names, false)) tables.emplace(name, std::move(frame));
  VLOG_INFO(tkz_data_repository_logger(), "Данные загружены из БД: {}", text::path_text(path_db));
  return tables;
}

// Right joins keep every row of the right-hand table. With three models of which two are
// calculated, the inner join leaves two rows, and joining four node rows to them gives four.
// Branches match on model and node number, so a node with three branches has its values repeated
// on three rows.
std::pair<DataTable, DataTable> TKZDataRepository::merge_tables(const TkzTables& tables) {
  const DataTable empty;
  const DataTable* models = table_of(tables, std::string(ModelsDB::name));
  const DataTable* calculations = table_of(tables, table_name(NameTablesTKZ::CALCULATIONS_PERFORMED));
  const DataTable* nodes = table_of(tables, table_name(NameTablesTKZ::NODE));
  const DataTable* branches = table_of(tables, table_name(NameTablesTKZ::VETV));
  DataTable model_rows = models ? *models : empty;
  const std::string rm_key(KeyModel::rm_id);
  // The models table names its key differently, so it is renamed to the shared title; without that
  // column an empty one is added for the join to work on.
  if (model_rows.contains(rm_key)) model_rows.rename_column(rm_key, rm_id_title());
  else model_rows.add_column(rm_id_title(), Column(ColumnType::Int));
  const DataTable& calc = calculations ? *calculations : empty;
  DataTable node_frame = right_join(right_join(model_rows, calc, {rm_id_title()}), nodes ? *nodes : empty,
                                    {rm_id_title()});
  DataTable branch_frame = right_join(node_frame, branches ? *branches : empty, {rm_id_title(), ny_title()});
  // node_frame may be moved out only now, since branch_frame was built from it.
  return {std::move(node_frame), std::move(branch_frame)};
}

}  // namespace velto::tkz
