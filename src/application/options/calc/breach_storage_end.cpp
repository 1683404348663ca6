/*
 * Turns the stored violation tables into pivot workbooks and registers the appendix they belong
 * to. The appendix gets its title, naming pattern and numbering first, is then handed to the
 * processor for each table with rows, and joins the manager only at the end. An appendix manager
 * and the loaded calculation data are both required, and a missing one raises an error before any
 * table is read.
 */
#include "application/options/calc/breach_storage_end.h"

#include "application/notes/note_panel_fields.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "core/value/value.h"
#include "domain/calc/option_breach_storage/breach_table_processor.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "domain/with_disable/violations/stored_violation_rows.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/office/pivot_creators.h"
#include "infrastructure/table_DB/breach_tables.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto {
namespace {

using BreachStorageEndKey = KeyPanelPivot;

}  // namespace

void BreachStorageEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  const DataPanel& panel = *data_panel();
  if (!ctx.appendix_manager) throw ValueError("Для таблиц нарушений не задан менеджер приложений");
  auto appendix = std::make_shared<notes::AppendixBase>(panel_text(panel[enum_name(BreachStorageEndKey::APPENDIX_TITLE)]),
                                                        notes::AppendixType::TABLES);
  appendix->name_tables.set_pattern(panel_text(panel[enum_name(BreachStorageEndKey::PATTERN_NAME)]),
                                    tkz::pattern_source(name(), enum_value(BreachStorageEndKey::PATTERN_NAME).label));
  // Numbering is carried over before the loop, because the processor receives this appendix with
  // each table and later numbers must follow those already given out.
  ctx.appendix_manager->continue_numbering(*appendix);

  // The data from the context wins; the pointer given when the option was created is only the
  // substitute.
  LoadDataCalc* ldb = ctx.load_data_calc ? ctx.load_data_calc : kwargs().LOAD_DATA_CALC;
  if (!ldb)
    throw ValueError("Загруженные данные расчёта (LoadDataCalc) должны быть переданы в контексте или в аргументах "
                     "создания опции");

  const PivotMethod pivot_method = resolve_pivot_method(panel.flag(enum_name(BreachStorageEndKey::CUSTOM_PIVOT)));
  const bool save_source_data = panel.flag(enum_name(BreachStorageEndKey::SAVE_SOURCE_DATA));
  BreachTableProcessor processor(PivotCreatorFactory::create(pivot_method), PATHS_WORK.dir_result_date);

  // The pivots are titled as exceedances: a table without any takes no number and writes no workbook,
  // and without any table there is no appendix for the note to cite.
  bool wrote_any = false;
  for (const auto& [name_table, table_class] : BREACH_TABLES()) {
    // The loadings are stored even when none is over its limit, so a table whose name is found in
    // KeysBreach is read through stored_violation_rows. A name that is not found gives an empty
    // optional, and the table is then taken whole.
    const auto kind = enum_find_name<KeysBreach>(name_table);
    const TableDB table = table_class.table();
    const DataTable rows = kind ? stored_violation_rows(*kind, table.name()) : table.get_df();
    // With three tables of 0, 12 and 0 rows only the second is processed and the appendix is
    // registered. With 0, 0 and 0 nothing is processed, and the unregistered appendix is released
    // on return.
    if (rows.row_count() == 0) continue;
    processor.process(name_table, rows, *ldb, pivot_method, save_source_data, *appendix);
    wrote_any = true;
  }
  if (wrote_any) ctx.appendix_manager->add_appendix(appendix);
}

}  // namespace velto
