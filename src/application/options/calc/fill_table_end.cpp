#include "application/options/calc/fill_table_end.h"

#include "core/error/error.h"
#include "domain/calc/tables_cd/manager_tables_for_excel.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "vocabulary/constants/calc_tables.h"

namespace velto {
namespace {

std::string fill_table_end_text(const DataPanel& panel, KeyPanelCD key) {
  const yaml::Node value = panel.get(enum_name(key));
  if (value.is_text()) return value.as_text();
  return std::string(enum_value(key).default_value.text());
}

}  // namespace

void ManagementFillTableEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  if (!ctx.load_data_calc) throw ValueError("load_data_calc должен быть передан в EndMainProcessContext");
  const DataPanel& panel = *data_panel();
  auto appendix = std::make_shared<notes::AppendixBase>(
      TitleAppendix::from_raw(fill_table_end_text(panel, KeyPanelCD::APPENDIX_TITLE)), notes::AppendixType::TABLES);
  appendix->name_tables.set_pattern(fill_table_end_text(panel, KeyPanelCD::PATTERN_NAME),
                                    "панель «Расчёты в табличном виде», поле «Шаблон названия таблицы»");
  for (const auto& [tag, create] : COLLECTIONS_CD_FOR_EXCEL())
    create(*ctx.load_data_calc, panel.values())->save_tables_to_excel(*appendix);
  if (ctx.appendix_manager) ctx.appendix_manager->add_appendix(appendix);
}

}  // namespace velto
