/*
 * Serves two stages of the end of a run for the equipment-selection tables. In stage 1 the
 * situation codes are read back from the stored branch and node tables and their missing drawings
 * are made. In stage 3 the workbooks are written and their appendix is handed to the shared
 * appendix manager. Stage 1 has to come first, because the workbooks are written with drawing
 * creation off.
 */
#include "application/options/calc/save_i_end.h"

#include "application/options/calc/save_i_drawings.h"
#include "application/options/calc/save_i_panel.h"
#include "application/options/calc/stage_one_drawings.h"
#include "core/error/error.h"
#include "core/log/log.h"
#include "domain/calc/option_save_i_/node_save_i.h"
#include "domain/calc/option_save_i_/vetv_save_i.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "infrastructure/table_DB/action_tables.h"
#include "vocabulary/constants/panels/keys_calc_options.h"

namespace velto {
namespace {

const auto& save_i_end_logger() {
  static const auto log = log::get("velto.application.options.save_i");
  return log;
}

constexpr const char* kSource = "Оборудование";

void add_codes(const TablePatternSaveBase& table, std::set<std::string>& codes) {
  const DataTable rows = table.query();
  // A table without rows adds nothing, and its code column is not looked up.
  if (rows.row_count() == 0) return;
  const std::size_t column = rows.position("Номер СРС");
  for (std::size_t r = 0; r < rows.row_count(); ++r) {
    const Value code = rows.at(r, column);
    // Blank codes are dropped here, and the set merges a code found in several rows or in both
    // tables.
    if (!is_empty(code) && !as_text(code).empty()) codes.insert(as_text(code));
  }
}

}  // namespace

std::set<std::string> SaveIEndMainProcess::table_codes() const {
  std::set<std::string> codes;
  if (SaveIDB::availability()) add_codes(*VetvSaveI::all_save_table().pattern, codes);
  // The node table counts only when the panel asks for it, so node data stored without that switch
  // leads to no drawings.
  if (save_i_panel::create_table_node_max_i(*data_panel()) && SaveNodeIDB::availability())
    add_codes(*NodeSaveI::all_save_node_table().pattern, codes);
  return codes;
}

void SaveIEndMainProcess::prepare_drawings(EndMainProcessContext& ctx) {
  const DataPanel& panel = *data_panel();
  if (!save_i_panel::create_drawings(panel)) return;
  const std::set<std::string> codes = table_codes();
  if (codes.empty()) return;
  const SaveIDrawingServices& services = save_i_drawing_services();
  // The ids must be read before any drawing is made, since new drawings are found by comparing
  // with this set. With ids {A, B} before and {A, B, C} after, only C is new.
  const std::set<CalcDrawingId> before = services.get_existing_drawing_ids();
  VLOG_INFO(save_i_end_logger(), "SaveI: предварительное создание рисунков для {} code_srs (Этап 1)", codes.size());
  Rows rows;
  for (const std::string& code : codes) rows.push_back({Value{code}});
  services.ensure_drawings_for_table_data(DataTable::from_rows({"Номер СРС"}, rows), ctx, kSource);

  const std::string pattern = save_i_panel::drawings_name_pattern(panel);
  // Without a name pattern the new drawings join those that stage 2 numbers. With one they get
  // their own document and are not added to ctx.calc_drawing_ids, so stage 2's filter does not
  // list them.
  if (pattern.empty()) return number_with_calculation_drawings(ctx, before, services.get_existing_drawing_ids());
  const drawings::DrawingFrame fresh = services.get_new_drawings(before);
  if (fresh.empty()) return;
  VLOG_INFO(save_i_end_logger(), "SaveI: создание отдельного docx для {} новых рисунков", fresh.size());
  services.create_separate_drawings_docx(fresh, pattern, ctx, kSource);
}

void SaveIEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  const DataPanel& panel = *data_panel();
  if (!ctx.appendix_manager) throw ValueError("Для таблиц токовой загрузки не задан менеджер приложений");
  auto appendix = std::make_shared<notes::AppendixBase>(TitleAppendix::from_raw(save_i_panel::section_title(panel)),
                                                        notes::AppendixType::SECTION_HARDWARE_REQUIREMENTS);
  VLOG_INFO(save_i_end_logger(), "Создание итоговых таблиц токовой загрузки");
  appendix->name_tables.set_pattern(
      save_i_panel::pattern_name(panel),
      tkz::pattern_source(NAME, enum_value(KeyPanelPivotControl::PATTERN_NAME).label));

  SaveReportsArguments arguments;
  arguments.pattern_name = save_i_panel::pattern_name(panel);
  // The arguments carry a plain pointer, while the shared pointer above keeps the appendix alive
  // through both table calls and is then given to the manager.
  arguments.appendix = appendix.get();
  arguments.create_drawings = false;  // stage 1 has made them
  try {
    VetvSaveI::save_result_processes(arguments);
  } catch (const std::exception& e) {
    // The new message tells branch tables from node tables, and the original exception travels
    // along as the cause.
    throw RuntimeError(std::string("Ошибка создания таблиц ветвей: ") + e.what(), std::current_exception());
  }
  VLOG_INFO(save_i_end_logger(), "Таблицы токовой загрузки ветвей созданы");
  if (save_i_panel::create_table_node_max_i(panel)) {
    try {
      NodeSaveI::save_result_processes(arguments);
    } catch (const std::exception& e) {
      throw RuntimeError(std::string("Ошибка создания таблиц узлов: ") + e.what(), std::current_exception());
    }
    VLOG_INFO(save_i_end_logger(), "Таблицы токовой загрузки узлов созданы");
  }
  // Registration comes last, so if either table call throws, the manager does not receive this
  // section.
  ctx.appendix_manager->add_appendix(appendix);
}

}  // namespace velto
