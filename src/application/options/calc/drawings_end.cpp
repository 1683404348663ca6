/*
 * Closes the drawings of a run in two separate options that both start from the drawings table and
 * do nothing without it. The first numbers the rows against the calculation's models, builds the
 * Word document from the resulting frame and hands it to the appendix manager. The second passes
 * the name pattern and panel values to the list service. Both limit their work to the ids in
 * ctx.calc_drawing_ids by passing them on to the services.
 */
#include "application/options/calc/drawings_end.h"

#include "application/notes/note_panel_fields.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_export_service.h"
#include "domain/drawings/drawings_list_service.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/table_DB/action_tables.h"
#include "vocabulary/constants/panels/keys_calc.h"

namespace velto {
namespace {

const auto& drawings_end_logger() {
  static const auto log = velto::log::get("velto.application.options.drawings_end");
  return log;
}

// The lower-case name is tried only when the exact one is absent. Just a real boolean true
// switches the flag on: a missing key, the text "true" or the number 1 all give false.
bool flag(const yaml::Node& values, KeyPanelDrawings key, bool lower_case_too) {
  const std::string name(enum_name(key));
  const yaml::Node* value = values.find(name);
  if (!value && lower_case_too) value = values.find(text::to_lower(name));
  return value && value->is_bool() && value->as_bool();
}

}  // namespace

void DrawingsEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  if (!DrawingsCombDB::availability()) {
    VLOG_WARN(drawings_end_logger(), "Таблица рисунков в БД отсутствует, обработка пропущена");
    return;
  }
  const DataPanel& panel = *data_panel();
  const std::string pattern = panel_text(panel[enum_name(KeyPanelDrawings::DRAWINGS_NAME_PATTERN)]);
  // Data in the context wins over the data given when the option was created; the numbering needs
  // one of the two.
  LoadDataCalc* load_data = ctx.load_data_calc ? ctx.load_data_calc : kwargs().LOAD_DATA_CALC;
  if (!load_data)
    throw ValueError("Данные расчёта (LoadDataCalc) должны быть переданы в контексте или при создании опции");
  const auto models = load_data->tables().find("Models");
  const auto [frame, range] = drawings::DrawingsExportService::process_drawings(
      models == load_data->tables().end() ? DataTable() : models->second, pattern, ctx.calc_drawing_ids);

  const yaml::Node& values = panel.values();
  std::shared_ptr<notes::AppendixBase> appendix;
  // An appendix is registered on either path: the finished document when pictures are on and there
  // are rows, otherwise a GRAPHS appendix that carries only the panel's title.
  if (flag(values, KeyPanelDrawings::SAVE_DXF, true) && !frame.empty()) {
    appendix = drawings::Drawings::convert_drawings_to_docx(
        drawings::Drawings::document_rows(frame, drawings::Drawings::drawings_folder()), "Рисунки " + range,
        drawings::Drawings::get_page_codes(&values), &values);
    // The PDF is made from the written Word file, so it depends on output_path being set.
    if (flag(values, KeyPanelDrawings::SAVE_PDF, false) && appendix->output_path)
      drawings::Drawings::save_pdf_beside(*appendix->output_path);
  } else {
    appendix = std::make_shared<notes::DrawingsAppendix>(
        panel_text(panel[enum_name(KeyPanelDrawings::DOCX_TITLE)]), notes::AppendixType::GRAPHS);
  }
  if (ctx.appendix_manager) ctx.appendix_manager->add_appendix(appendix);
}

void DrawingsListEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  if (!DrawingsCombDB::availability()) {
    VLOG_DEBUG(drawings_end_logger(), "Таблица рисунков в БД отсутствует, перечень не создан");
    return;
  }
  // The drawings panel of the context is preferred and the option's own is the fallback; with
  // neither, the list is still made, without a pattern or panel values.
  const std::optional<DataPanel>& panel = ctx.data_panel_drawings ? ctx.data_panel_drawings : data_panel();
  // Stays unset when the panel has no such key, which the service can tell apart from a pattern
  // present but empty.
  std::optional<std::string> pattern;
  if (panel)
    if (const yaml::Node* value = panel->values().find(enum_name(KeyPanelDrawings::DRAWINGS_NAME_PATTERN)))
      pattern = panel_text(*value);
  drawings::DrawingsListService::create_or_update_list(pattern, panel ? &panel->values() : nullptr,
                                                       drawings::Drawings::drawings_folder(), true, ctx.calc_drawing_ids);
  VLOG_INFO(drawings_end_logger(), "Создан перечень рисунков после выполнения всех опций");
}

}  // namespace velto
