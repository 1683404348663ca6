/*
 * Gathers the node currents of one model situation by situation and exports the node tables from
 * the database. The constructor reads the controlled nodes and sets up the calculator and the
 * builder; for_control then reads the branches of a situation, checks them, turns them into rows
 * and buffers these. Full batches are written on the way, and save_result_process must follow the
 * last situation, since it writes what is still buffered. The export works from the stored table
 * and not from an instance, so it needs no model.
 */
#include "domain/calc/option_save_i_/node_save_i.h"

#include <map>
#include <utility>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/calc/calculated_value_guard.h"
#include "domain/calc/option_save_i_/save_i_queries.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/counter_id/counter_id.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {
namespace {

using namespace save_i_detail;

const auto& node_save_i_logger() {
  static const auto log = log::get("velto.domain.calc.option_save_i.node");
  return log;
}

constexpr const char* kCurrent = "I_макс_узла,А";
constexpr const char* kName = "Контролируемые элементы";
// A cell that holds no number counts as zero current.
double number_of(const Value& value) { return is_number(value) ? as_double(value) : 0.0; }

}  // namespace

NodeSaveI::NodeSaveI(rastr::RastrModelGOST& rm)
    : setsel_(resolve_setsel(rm, "node", "Узлы: выборка по ",
                             "Нет контролируемых узлов ни по control_max_i, ни по all_control")) {
  // On either early return nodes_ stays empty and calculator_ and builder_ stay null. for_control
  // and save_result_process test nodes_ first; situation_rows and plausible_currents do not, so
  // they may be called only when nodes were found.
  if (setsel_.empty()) return;
  const Rows rows = (*rm.tb)("node").get_array("ny,name,dname", setsel_);
  if (rows.empty()) {
    VLOG_WARN(node_save_i_logger(), "Нет данных узлов в расчётной модели");
    return;
  }
  std::map<std::int64_t, std::string> names;
  for (const Row& row : rows) {
    const std::int64_t ny = as_int(row.at(0));
    const std::string dname = as_text(row.at(2));
    nodes_.push_back(ny);
    // A dname made only of blanks counts as missing and gives way to the name column. A dname in
    // use is stored unstripped.
    names[ny] = text::strip(dname).empty() ? as_text(row.at(1)) : dname;
  }
  calculator_ = std::make_unique<NodeCurrentCalculator>(nodes_, names, "ib", "ie", node_save_i_logger());
  // The builder points into *calculator_. Members are destroyed in reverse order of declaration,
  // so the builder goes first and its pointer does not dangle.
  builder_ = std::make_unique<NodeResultBuilder>(nodes_, names, kName, kCurrent, *calculator_);
}

Rows NodeSaveI::situation_rows(const std::vector<NodeBranch>& branches) const {
  std::vector<NodeBranch> kept;
  // One controlled end is enough to keep a branch. The clusters are searched for among these kept
  // branches only.
  for (const NodeBranch& branch : branches)
    if (calculator_->is_controlled(branch.ip) || calculator_->is_controlled(branch.iq)) kept.push_back(branch);
  if (kept.empty()) {
    VLOG_WARN(node_save_i_logger(), "Нет ветвей, связанных с контролируемыми узлами");
    return {};
  }
  return builder_->collect_nodes_data(kept, calculator_->find_switch_clusters(kept));
}

bool NodeSaveI::plausible_currents(const rastr::RastrModelGOST& rm, const std::vector<NodeBranch>& branches) const {
  // A node's sum over a current that is no possible number would be none either: the situation gives no row.
  for (const NodeBranch& branch : branches) {
    // A bad value on a branch away from the controlled nodes does not enter their sums, so it must
    // not cost the situation its rows.
    if (!calculator_->is_controlled(branch.ip) && !calculator_->is_controlled(branch.iq)) continue;
    // Only the first pair spells out its type; the other two braces are converted to it.
    for (const auto& [value, quantity] : {std::pair{branch.i_start, "ib"}, {branch.i_end, "ie"}, {branch.pl_ip, "pl_ip"}}) {
      if (calc_values::plausible(value)) continue;
      const std::string element =
          std::to_string(branch.ip) + "," + std::to_string(branch.iq) + "," + std::to_string(branch.np);
      calc_values::report_refused(value, {kSaveISource, current_situation_code(rm), element, quantity});
      return false;
    }
  }
  return true;
}

// Adds the rows of the current situation to the buffer. Each early return comes before the buffer
// is touched, so a skipped situation leaves the rows collected earlier as they were.
void NodeSaveI::for_control(rastr::RastrModelGOST& rm, const SaveIArguments& arguments) {
  if (nodes_.empty()) {
    VLOG_WARN(node_save_i_logger(), "Нет узлов для обработки");
    return;
  }
  const auto count = count_disable(arguments);
  if (!count || !needs_construction(rm, *count)) return;
  const Rows read = (*rm.tb)("vetv").get_array("ip,iq,np,ie,ib,pl_ip,tip", "");
  if (read.empty()) {
    VLOG_WARN(node_save_i_logger(), "Нет данных о ветвях");
    return;
  }
  std::vector<NodeBranch> branches;
  branches.reserve(read.size());
  // The query lists ie before ib, while the start current comes first in NodeBranch, hence index 4
  // before index 3. Changing the column list means changing these indices too.
  for (const Row& row : read)
    branches.push_back({as_int(row.at(0)), as_int(row.at(1)), as_int(row.at(2)), number_of(row.at(4)),
                        number_of(row.at(3)), number_of(row.at(5)), as_int(row.at(6))});
  if (!plausible_currents(rm, branches)) return;
  Rows rows = situation_rows(branches);
  if (rows.empty()) {
    VLOG_WARN(node_save_i_logger(), "Нет данных для сохранения");
    return;
  }
  // The ids are read once and shared by all rows of the situation, so the counters must still
  // stand at this situation here.
  const Value rm_id{CounterID::get_id("rm_id")}, comb_id{CounterID::get_id("comb_id")},
      action_id{CounterID::get_id("action_id")};
  // The buffer has no columns at the start and again after each store_collected, so its heading is
  // laid out anew for each batch.
  if (collected_.column_count() == 0)
    collected_ = DataTable::from_rows({"ny", kName, kCurrent, "rm_id", "comb_id", "action_id"},
                                      {ColumnType::Text, ColumnType::Text, ColumnType::Float, ColumnType::Int,
                                       ColumnType::Int, ColumnType::Int},
                                      {});
  for (Row& row : rows) {
    // The cells are moved out, so rows is spent after this loop. Three cells from the builder and
    // three ids must match the six columns declared above.
    stored_row_.assign(std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
    stored_row_.insert(stored_row_.end(), {rm_id, comb_id, action_id});
    collected_.append_row(stored_row_);
  }
  // The size is tested after the whole situation is in, so a batch can exceed the limit: with a
  // limit of 1000, 998 buffered rows and 5 new ones are written as 1003.
  if (collected_.row_count() >= ROWS_PER_WRITE) store_collected();
}

void NodeSaveI::store_collected() {
  if (collected_.row_count() == 0) return;
  // The count has to be taken before the exchange leaves an empty table behind.
  stored_ += collected_.row_count();
  SaveNodeIDB::add_df(std::exchange(collected_, DataTable{}));
}

void NodeSaveI::save_result_process(rastr::RastrModelGOST&) {
  if (!nodes_.empty()) store_collected();
  if (stored_ == 0) {
    VLOG_WARN(node_save_i_logger(), "Нет данных токовой загрузки узлов для сохранения");
    return;
  }
  VLOG_INFO(node_save_i_logger(), "Сохранено {} строк токовой загрузки узлов", stored_);
}

// Built once, on the first call. The current column is passed as both source and alias, so the
// query result carries the same heading that the pivot and the pattern table look up.
const SaveTableFamily& NodeSaveI::all_save_node_table() {
  static const SaveTableFamily family{
      std::make_shared<TableMaxWithPivot>(
          "Макс_токи_узлов", request_max("Save_node_i", "ny", kCurrent, kCurrent),
          max_pivot_config("Макс_токи_узлов_сводная", "pt_i_max_node_",
                           {"ny", kName, "Год", "Кол. откл. эл.", "Наименование СРС"}, kCurrent)),
      std::make_shared<TableMinWithTable>("Мин_токи_узлов", request_min("Save_node_i", "ny", kCurrent, kCurrent),
                                          min_sheet_widths()),
      std::make_shared<TablePatternSaveBase>(TablePatternSaveBase::Texts{
          "Узлы", request_pattern("Save_node_i", "ny", kCurrent, kCurrent),
          "Таблица - Результаты расчётов установившихся режимов в целях выбора параметров основного "
          "электротехнического оборудования и элементов РУ ПС (токовая загрузка узлов)",
          "Наименование узла", "ny", kName, kCurrent})};
  return family;
}

void NodeSaveI::save_result_processes(SaveReportsArguments arguments) { export_node_save_i_reports(std::move(arguments)); }

void export_node_save_i_reports(SaveReportsArguments arguments) {
  if (!SaveNodeIDB::availability()) {
    VLOG_WARN(node_save_i_logger(), "Нет данных в таблице SaveNodeIDB для создания отчётов");
    return;
  }
  // Only empty paths get a default. The arguments were taken by value, so the caller's copy does
  // not change.
  if (arguments.path_xl_main.empty()) arguments.path_xl_main = default_main_workbook();
  if (arguments.path_xl_other.empty()) arguments.path_xl_other = default_other_workbook();
  write_family(NodeSaveI::all_save_node_table(), arguments, node_save_i_logger(),
               [](const std::string& message, const std::exception& e) {
                 VLOG_ERROR(node_save_i_logger(), "{}\n{}", message, format_traceback(e));
                 CalcMessagesCollector::add(CATEGORY_WARNING, "Выбор оборудования", message);
               });
}

}  // namespace velto
