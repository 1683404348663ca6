/*
 * Gathers the inputs of the short-circuit explanatory note and exports it to Word. generate_note
 * looks up the sibling tasks in the manager, reads their panels, adds model years, drawing counts
 * and the equipment check workbooks, then passes it all to TKZNoteBuilder. A sibling may be
 * missing from the run, so the helpers here accept a null task. It has to run after the
 * calculation and drawing steps, whose results it reads.
 */
#include "application/go_tasks/tasks/tkz_note_task.h"

#include "application/go_tasks/manager_go_task.h"
#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/tkz_tasks.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/sqlite/sql.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "domain/tkz/note/tkz_note_builder.h"
#include "domain/tkz/pivot_options.h"
#include "domain/with_disable/manager_info_calculate/manager_model_meta.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto {
namespace {

const auto& tkz_note_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.tkz_note");
  return log;
}

// A task that is not in the run reads as switched off and as the key's default text.
template <class Key>
bool switch_of(const BaseGoTask* task, Key key) {
  // Calls the overload for a panel from panel_text.h, not itself; the null check comes first, so a
  // missing task is never dereferenced.
  return task && switch_of(task->data_panel(), key);
}

template <class Key>
std::string text_of(const BaseGoTask* task, Key key) {
  if (task) return text_of(task->data_panel(), key);
  // The same default a present panel gives for a key that was not stored.
  return std::string(enum_value(key).default_value.text());
}

// Years are optional in the note: a failure to read them is logged as a warning and the note is
// still built.
std::optional<std::string> model_years() {
  try {
    manager_info_calculate::ManagerModelMeta models;
    models.load_all();
    return models.get_years();
  } catch (const std::exception& e) {
    tkz_note_task_logger()->warn("Не удалось прочитать годы моделей: {}", e.what());
    return std::nullopt;
  }
}

// The drawings panel when it draws the models: its appendix title, pattern and drawn models.
std::optional<tkz::TKZNoteDrawings> run_drawings(const BaseGoTask* graphics) {
  // Nothing is returned when the panel is absent or only prepares models for drawings, which tells
  // the builder there is no drawings appendix to describe.
  if (!graphics || switch_of(graphics, KeyPanelTKZGraphics::ONLY_RM_FOR_GRAPHICS)) return std::nullopt;
  tkz::TKZNoteDrawings drawings{stored_text(graphics->data_panel(), enum_name(KeyPanelDrawings::DOCX_TITLE)),
                                stored_text(graphics->data_panel(), enum_name(KeyPanelDrawings::DRAWINGS_NAME_PATTERN)),
                                0};
  // The drawing step stores the card's key ("0 Расчёт ТКЗ (рисунки)"), not its type.
  const std::string table(DrawingsModelDB::name);
  // Without the table the count stays 0, and the query, which would fail, is skipped.
  if (sql::check_availability_in_db(PATHS_WORK.path_db, table)) {
    // The table name is joined into the text because SQL cannot bind identifiers; the panel name
    // is bound, so quotes in it do no harm. The query yields one row with one column, read at (0,
    // 0).
    const DataTable rows = sql::get_df_from_sql_query("SELECT COUNT(*) FROM \"" + table + "\" WHERE NamePanel = ?",
                                                      PATHS_WORK.path_db, {}, {Value(graphics->data_panel().name())});
    drawings.drawn = static_cast<std::size_t>(as_int(rows.at(0, 0)));
  }
  return drawings;
}

}  // namespace

void GoExplanatoryNoteTKZ::generate_note(ManagerGoTask& manager) {
  tkz_note_task_logger()->info("Генерация пояснительной записки (ТКЗ)");
  // Null for a panel that is not in this run; the flags and reads below depend on that.
  const BaseGoTask* tables = manager.get_go_obj(enum_value(NamePanelTKZ::CALC_TKZ));
  const BaseGoTask* graphics = manager.get_go_obj(enum_value(NamePanelTKZ::CALC_TKZ_GRAPHICS));
  const BaseGoTask* tt = manager.get_go_obj(enum_value(NamePanelTKZ::CALC_TKZ_TT));
  const BaseGoTask* equipment = manager.get_go_obj(enum_value(NamePanelTKZ::EQUIPMENT_TKZ));

  tkz::TKZNoteInputs in;
  in.title_raw = text_of(this, KeyPanelExplanatoryNoteTKZ::SECTION_TITLE);
  in.skip_passed = switch_of(this, KeyPanelExplanatoryNoteTKZ::SKIP_PASSED_CONNECTIONS);
  in.result_dir = PATHS_WORK.dir_result_date;
  // The data folder is the one that holds the work database.
  in.data_dir = PATHS_WORK.path_db.parent_path();
  in.years = model_years();
  in.has_tables_panel = tables != nullptr;
  in.has_graphics_panel = graphics != nullptr;
  in.has_tt_panel = tt != nullptr;
  in.has_equipment_panel = equipment != nullptr;
  // With no such task in the run this is false, whatever the field's default is. A panel that is
  // present but has no stored value gives the default instead.
  in.tables_custom_pivot = switch_of(tables, KeyPanelTKZ::CUSTOM_PIVOT);
  in.tt_custom_pivot = switch_of(tt, KeyPanelTKZTT::CUSTOM_PIVOT);
  in.equipment_custom_pivot = switch_of(equipment, KeyPanelEquipmentCheck::CUSTOM_PIVOT);
  in.equipment_docx_title = text_of(equipment, KeyPanelEquipmentCheck::DOCX_TITLE);
  in.equipment_pattern = text_of(equipment, KeyPanelEquipmentCheck::PATTERN_NAME);
  in.drawings = run_drawings(graphics);
  // These static paths belong to the class, not to a task object. An empty one means there is no
  // workbook to refer to, so the input stays unset.
  if (!GoEquipmentTKZ::path_xl_exam_node.empty()) in.node_workbook = GoEquipmentTKZ::path_xl_exam_node;
  if (!GoEquipmentTKZ::path_xl_exam_vetv.empty()) in.vetv_workbook = GoEquipmentTKZ::path_xl_exam_vetv;

  tkz::TKZNoteBuilder builder(in);
  auto note = builder.build();
  // A free name is asked for, so a second note in the same result folder does not replace the
  // first.
  const auto target = fs::get_unique_filepath(in.result_dir / text::to_path("Пояснительная_записка_ТКЗ.docx"));
  // The folder must exist before the export, as this note may be the first file written there.
  std::filesystem::create_directories(target.parent_path());
  notes::WordExporterWithAppendices exporter;
  // The log names the path returned by the export, not the requested one.
  const auto written = note->export_(exporter, target);
  tkz_note_task_logger()->info("Пояснительная записка (ТКЗ) сохранена: {}", text::path_text(written));
}

}  // namespace velto
