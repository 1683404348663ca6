/*
 * Marks the elements to switch off in the model and gathers them into one frame. choice_disable
 * writes the all_disable field, the three readers select rows by it, and get_disable_df_all adds
 * the table name and store index before joining the parts. Each reader therefore has to deliver
 * its key under the common column s_key. filter_node works later on such a frame and relies on its
 * table, uhom and repair_consider columns.
 */
#include "domain/with_disable/disable_from_rm.h"

#include <memory>

#include "core/log/log.h"
#include "core/table/table_concat.h"
#include "core/table/table_select.h"
#include "core/table/table_sort.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/panel_values.h"
#include "infrastructure/rastr/rastr_model_fun/transit_numbers.h"
#include "vocabulary/constants/panels/keys_calc.h"

namespace velto::contingency {
namespace {

const auto& disable_from_rm_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.disable_from_rm");
  return log;
}

// Serves both as the field that choice_disable fills and as the selection the readers use, so the
// two must stay the same.
constexpr const char* kMark = "all_disable";
const std::vector<std::string> kSchemes{"repair_scheme", "disable_scheme", "double_repair_scheme"};

// Blanks out and the comment from the first "#" on.
Value clean_scheme(const Value& value) {
  // An empty value stays empty instead of turning into text. Otherwise "12, 15 # note" becomes
  // "12,15": the comment is cut first, then blanks are removed.
  if (is_empty(value)) return value;
  std::string text = as_text(value);
  if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t'; });
  return text;
}

// A failed read and a read without rows both give nullopt, so the readers have one case to test.
std::optional<DataTable> read_marked(rastr::RastrTable table, const std::string& columns) {
  auto frame = table.get_df(columns, kMark);
  if (!frame || frame->row_count() == 0) return std::nullopt;
  return frame;
}

// Translates s_key into the element's index in the model's store. A key the store does not know
// gets an empty index and the row stays, which keeps the column as long as the frame.
void add_index(const ContingencyModel& model, const std::string& table_name, DataTable& frame) {
  const auto& key_i = model.stores().dt.store(table_name).key_i;
  std::vector<Value> index;
  for (const auto& row : frame) {
    const auto it = key_i.find(rastr::to_digits(row["s_key"]));
    index.emplace_back(it == key_i.end() ? Value{} : Value{static_cast<std::int64_t>(it->second)});
  }
  frame.add_column("index", Column(ColumnType::Int, index));
}

void add_table_column(const std::string& table_name, DataTable& frame) {
  // Repeats the table name for every row, because after joining nothing else tells nodes, branches
  // and generators apart.
  frame.insert_column(0, "table", Column(ColumnType::Text, std::vector<Value>(frame.row_count(), Value{table_name})));
}

std::optional<DataTable> read_nodes(const ContingencyModel& model) {
  auto table = (*model.rm().tb)("node");
  // The field is optional in the model, so it is requested only if present; filter_node likewise
  // checks for the column.
  const bool has_consider = table.check_field("repair_consider", false).has_value();
  std::string columns = "name,uhom,key,ny,repair_scheme,disable_scheme,double_repair_scheme";
  if (has_consider) columns += ",repair_consider";
  auto frame = read_marked(table, columns);
  if (!frame) return std::nullopt;
  DataTable sorted = sort_rows(*frame, {SortKey("uhom", false), SortKey("name")});
  // The name was needed only as the second sort key, for nodes of equal uhom.
  sorted.remove_column("name");
  // Gives nodes the key column that add_index reads.
  sorted.rename_column("ny", "s_key");
  if (has_consider)
    sorted.transform_column("repair_consider",
                            [](const Value& v) -> Value { return is_empty(v) ? v : Value{as_double(v) != 0.0}; });
  return sorted;
}

std::optional<DataTable> read_branches(const ContingencyModel& model) {
  auto frame = read_marked((*model.rm().tb)("vetv"),
                           "dname,key,s_key,tip,ip,iq,repair_scheme,disable_scheme,double_repair_scheme");
  if (!frame) return std::nullopt;
  // The sort runs before the removal below because dname, tip, ip and iq are read only for it.
  model.stores().dt.df_sorting_vetv(*frame);
  frame->remove_columns({"dname", "tip", "ip", "iq"});
  return frame;
}

// Generators bring no scheme columns, so a frame made of them alone has none.
std::optional<DataTable> read_generators(const ContingencyModel& model) {
  auto frame = read_marked((*model.rm().tb)("Generator"), "key,Num");
  if (!frame) return std::nullopt;
  frame->rename_column("Num", "s_key");
  return frame;
}

}  // namespace

void DisableFromRM::choice_disable(const ContingencyModel& model, const yaml::Node& data_panel) {
  auto& tb = *model.rm().tb;
  for (const char* table : {"vetv", "node", "Generator"}) {
    // Clears marks left by an earlier choice; without this, elements chosen for a previous panel
    // would be read again.
    tb(table).calc_sel("", kMark, Value{std::int64_t{0}});
    if (panel_flag(data_panel, enum_name(KeyPanelDisableComb::FIELD_DISABLE)))
      tb(table).calc_sel("disable", kMark, Value{std::int64_t{1}});
  }
  // Without the automatic choice the analysis still numbers the transits for the filter.
  const bool auto_choice = panel_flag(data_panel, enum_name(KeyPanelDisableComb::AUTO_CHOICE));
  // Runs after the field marks are set and receives the same mark name, so an automatic choice
  // adds to the field disable when both options are on.
  rastr::run_network_analysis(model.rm(), auto_choice, kMark,
                              auto_choice ? panel_text(data_panel, enum_name(KeyPanelDisableComb::AUTO_CHOICE_SEL)) : "");
}

// The marking must come first, since the readers see only marked rows. Parts join in the order
// nodes, branches, generators, each keeping its own sorting. With no marked element the result is
// an empty frame without columns, and a warning is logged.
DataTable DisableFromRM::get_disable_df_all(const ContingencyModel& model, const yaml::Node& data_panel) {
  choice_disable(model, data_panel);
  std::vector<DataTable> parts;
  const std::pair<const char*, std::optional<DataTable> (*)(const ContingencyModel&)> readers[] = {
      {"node", read_nodes}, {"vetv", read_branches}, {"Generator", read_generators}};
  for (const auto& [table_name, read] : readers) {
    auto frame = read(model);
    if (!frame) continue;
    // The table name and index are added while the frame still holds a single table, because the
    // index lookup uses that table's store.
    add_table_column(table_name, *frame);
    add_index(model, table_name, *frame);
    VLOG_INFO(disable_from_rm_logger(), "Отключаемых элементов в таблице {}: {}", table_name, frame->row_count());
    parts.push_back(std::move(*frame));
  }
  if (parts.empty()) {
    VLOG_WARN(disable_from_rm_logger(), "Не найдены элементы для отключения всех возможных комбинаций.");
    return {};
  }
  // The parts have different columns and their own row labels, so the labels are dropped on
  // joining.
  DataTable all = concat_rows(parts, {.ignore_labels = true});
  for (const auto& scheme : kSchemes)
    if (all.contains(scheme)) all.transform_column(scheme, clean_scheme);
  return all;
}

// Thins out nodes only; branches and generators pass untouched. If the condition is off, or no
// node brought a uhom column, the frame is returned whole.
DataTable DisableFromRM::filter_node(const DataTable& frame, bool condition) {
  if (!condition || !frame.contains("uhom")) return frame;
  const bool has_consider = frame.contains("repair_consider");
  return filter_rows(frame, [has_consider](const RowView& row) {
    if (is_empty(row["table"]) || as_text(row["table"]) != "node") return true;
    // The bound is strict: 330 stays, while 300 and 220 go unless repair_consider is set. An empty
    // uhom also depends on that flag.
    if (!is_empty(row["uhom"]) && as_double(row["uhom"]) > 300.0) return true;
    return has_consider && !is_empty(row["repair_consider"]) && as_bool(row["repair_consider"]);
  });
}

}  // namespace velto::contingency
