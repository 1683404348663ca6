/*
 * Marks the elements of each model that count as controlled by writing 0 or 1 into all_control of
 * its node and vetv tables. A run clears the marks first, then adds those chosen by the control
 * field and those of the automatic selection, so the two sources form a union. The allowed-values
 * tables hang on a separate panel switch: they are gathered model by model and exported once at
 * the end of the whole run.
 */
#include "application/go_tasks/tasks/control_task.h"

#include <set>

#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/calc/table_allowed_values/allowed_values_table.h"
#include "domain/calc/table_allowed_values/allowed_voltage_table.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "vocabulary/constants/panels/keys_calc.h"

namespace velto {
namespace {

const auto& control_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.control");
  return log;
}

constexpr const char* kMark = "all_control";

std::string without_blanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
  return text;
}

// The nodes of the selection and every branch with an end among them.
void control_by_nodes(rastr::RastrModel& rm, const std::string& selection) {
  auto node = (*rm.tb)("node");
  std::set<std::int64_t> nodes;
  for (const auto& row : node.get_array("ny", selection)) nodes.insert(as_int(row.at(0)));
  // The check comes before this function writes its first mark, so a selection that matches no
  // node fails loudly rather than adding nothing.
  if (nodes.empty()) throw ValueError("По выборке " + selection + " не найдены узлы в РМ.");
  node.calc_sel(selection, kMark, Value{std::int64_t{1}});
  Rows branches;
  for (const auto& row : (*rm.tb)("vetv").get_array("ip,iq,np", "")) {
    // One end in the set is enough: with nodes {5}, branch 5-7 is marked and branch 7-8 is not.
    if (nodes.count(as_int(row.at(0))) || nodes.count(as_int(row.at(1))))
      branches.push_back({row.at(0), row.at(1), row.at(2), Value{std::int64_t{1}}});
  }
  if (!branches.empty()) (*rm.tb)("vetv").set_array("ip,iq,np,all_control", branches);
}

}  // namespace

bool GoControl::_loc_run(rastr::RastrModel& rm, IExchange&) {
  VLOG_INFO(control_task_logger(), "Инициализация контролируемых элементов сети.");
  auto& tb = *rm.tb;
  tb("vetv").check_field("control");
  tb("node").check_field("control");
  // A model may have no sechen table; find then gives a negative index and the field check is
  // skipped.
  if (tb.find("sechen") >= 0) tb("sechen").check_field("control");
  // The reset must precede both sources below, otherwise marks already held in the model would
  // survive.
  for (const char* table : {"node", "vetv"}) tb(table).calc_sel("", kMark, Value{std::int64_t{0}});

  const DataPanel& panel = data_panel();
  if (panel.flag(enum_name(KeyPanelControl::FIELD_CONTROL))) {
    VLOG_INFO(control_task_logger(), "Отмеченные в поле control элементы добавлены в контролируемые.");
    for (const char* table : {"node", "vetv"}) tb(table).calc_sel("control", kMark, Value{std::int64_t{1}});
  }
  if (panel.flag(enum_name(KeyPanelControl::AUTO_CHOICE))) {
    const yaml::Node selection_node = panel.get(enum_name(KeyPanelControl::AUTO_CHOICE_SEL));
    // A value that is not text, or text of blanks alone, becomes an empty selection, which marks
    // all nodes and branches below.
    const std::string selection = without_blanks(selection_node.is_text() ? selection_node.as_text() : "");
    VLOG_INFO(control_task_logger(), "Элементы по выборке {} добавлены в контролируемые.", selection);
    if (selection.empty()) {
      for (const char* table : {"node", "vetv"}) tb(table).calc_sel("", kMark, Value{std::int64_t{1}});
    } else {
      control_by_nodes(rm, selection);
    }
  }
  return true;
}

bool GoControl::has_table_allowed_values() const {
  return data_panel().flag(enum_name(KeyPanelControl::TABLE_ALLOWED_VALUES));
}

void GoControl::collect_allowed_values(rastr::RastrModelGOST& rm) {
  if (!has_table_allowed_values()) return;
  AllowedValuesTable::collect_from_rm(rm);
  AllowedVoltageTable::collect_from_rm(rm);
}

void GoControl::_loc_end_all_process(const DataPanel& data_panel) {
  if (!data_panel.flag(enum_name(KeyPanelControl::TABLE_ALLOWED_VALUES))) return;
  // The voltage sheet joins the workbook that the currents write.
  AllowedValuesTable::export_to_excel();
  AllowedVoltageTable::export_to_excel();
}

}  // namespace velto
