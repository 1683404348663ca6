/*
 * Feeds two reporting tasks of the edit module, each in two phases: data of every model goes into
 * the work database, and the end of the run turns it into workbooks. The comparison keys its data
 * by the panel number, and the printout keys it by a table name built from the same number. Both
 * phases must derive the same key from the panel, or the export would look for data that was
 * stored elsewhere.
 */
#include "application/go_tasks/tasks/edit_module_tasks.h"

#include "application/go_tasks/tasks/panel_text.h"
#include "core/text/strings.h"
#include "domain/edit/compare/network_graph_comparator.h"
#include "domain/edit/print/print_xl.h"
#include "domain/edit/result_workbook.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/print_table_name.h"
#include "infrastructure/table_DB/table_db.h"
#include "vocabulary/constants/panels/keys_model_edit.h"

namespace velto {
namespace {

// Saving and exporting both parse the pairs through this helper, so the two phases agree on what
// is compared.
ComparePairs compare_pairs(const DataPanel& panel) {
  return NetworkGraphComparator::parse_pairs(panel_text(panel, enum_name(KeyPanelCompareRM::VALUE)));
}

bool summary(const DataPanel& panel) { return panel.flag(enum_name(KeyPanelCompareRM::SUMMARY_EXCEL)); }

PrintTableTask print_task(const DataPanel& panel) {
  const auto value = [&](KeysPrintTable key) { return panel_text(panel, enum_name(key)); };
  // The fields are filled by position, so this order has to match the declaration of
  // PrintTableTask.
  return {value(KeysPrintTable::NAME_TABLE),   value(KeysPrintTable::PARAMETERS),
          value(KeysPrintTable::CHOICE),       value(KeysPrintTable::PIVOT_ROWS),
          value(KeysPrintTable::PIVOT_COLUMNS), value(KeysPrintTable::PIVOT_DATA)};
}

}  // namespace

bool GoCompareRM::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const int num = data_panel().get_num();
  // The counts and the field comparison are independent: either may run alone, and an empty list
  // of pairs turns the second off.
  if (summary(data_panel())) NetworkGraphComparator::save_count_to_db(rm, num);
  if (const auto pairs = compare_pairs(data_panel()); !pairs.empty())
    NetworkGraphComparator::save_data_to_db(rm, num, pairs);
  return true;
}

void GoCompareRM::_loc_end_all_process(const DataPanel& panel) {
  const int num = panel.get_num();
  if (summary(panel)) NetworkGraphComparator::build_count_excel(PATHS_WORK.get_path_save_resalt("Информация о РМ.xlsx"), num);
  if (const auto pairs = compare_pairs(panel); !pairs.empty())
    NetworkGraphComparator(PATHS_WORK.get_path_save_resalt("[" + std::to_string(num) + "] Сравнение РМ.xlsx"), num,
                           pairs);
}

std::string GoGetTable::get_name_table() const {
  // The panel number is part of the name, which lets two panels print the same table without
  // mixing their rows.
  return print_table_name(data_panel().get_num(),
                          text::strip(panel_text(data_panel(), enum_name(KeysPrintTable::NAME_TABLE))));
}

bool GoGetTable::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  // A model that yields no result adds nothing to the database and still counts as processed.
  if (const auto rows = PrintXL::return_val(print_task(data_panel()), rm)) TableDB(get_name_table()).add_df(*rows);
  return true;
}

void GoGetTable::_loc_end_all_process(const DataPanel& panel) {
  const std::string name = get_name_table();
  PrintXL::save_to_xl(PATHS_WORK.get_path_save_resalt("Данных из таблицы " + safe_name_part(name) + ".xlsx"), name,
                      print_task(panel));
}

}  // namespace velto
