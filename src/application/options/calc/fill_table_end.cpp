/*
 * Builds one appendix for all kinds of controlled-element tables: each creator in the collection
 * makes its tables from the loaded data and panel values and saves them to Excel through the
 * shared appendix, which carries the name pattern and numbering.
 */
#include "application/options/calc/fill_table_end.h"

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "domain/calc/tables_cd/manager_tables_for_excel.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {

void ManagementFillTableEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  if (!ctx.load_data_calc) throw ValueError("load_data_calc должен быть передан в EndMainProcessContext");
  const DataPanel& panel = *data_panel();
  auto appendix = std::make_shared<notes::AppendixBase>(
      TitleAppendix::from_raw(text_of(panel, KeyPanelCD::APPENDIX_TITLE)), notes::AppendixType::TABLES);
  appendix->name_tables.set_pattern(text_of(panel, KeyPanelCD::PATTERN_NAME),
                                    "панель «Расчёты в табличном виде», поле «Шаблон названия таблицы»");
  // Numbering is continued before the first table is saved, since the tables take their numbers
  // from this appendix. Without a manager they are still saved, but the appendix isn't registered.
  if (ctx.appendix_manager) ctx.appendix_manager->continue_numbering(*appendix);
  for (const auto& [tag, create] : COLLECTIONS_CD_FOR_EXCEL())
    create(*ctx.load_data_calc, panel.values())->save_tables_to_excel(*appendix);
  if (ctx.appendix_manager) ctx.appendix_manager->add_appendix(appendix);
}

}  // namespace velto
