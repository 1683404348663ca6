/*
 * Generates the steady-state note twice from one configuration builder, make_config.
 * prepare_drawings makes a throwaway pass limited to the base part, compares the recorded drawings
 * before and after it, and sends the new ones either to common numbering or to a document of their
 * own. save_result_processes makes the full note, adding the appendices gathered in the context
 * before generating and exporting it. An error in the first pass is logged and the run goes on,
 * while one in the full generation reaches the caller.
 */
#include "application/options/calc/explanatory_note_end.h"

#include <set>
#include <string>
#include <vector>

#include "application/go_tasks/manager_go_task.h"
#include "application/notes/note_nodes.h"
#include "application/notes/note_panel_fields.h"
#include "application/options/calc/stage_one_drawings.h"
#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings_export_service.h"
#include "domain/explanatory_notes/core/base_with_appendices.h"
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"
#include "domain/explanatory_notes/notes/note_factory.h"
#include "domain/explanatory_notes/notes/ur_fill/constants.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/table_DB/model_tables.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/constants/drawing_source.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"

namespace velto {
namespace {

const auto& explanatory_note_end_logger() {
  static const auto log = log::get("velto.application.options.explanatory_note");
  return log;
}

using NoteKey = KeyPanelExplanatoryNote;

bool flag(const yaml::Node& values, NoteKey key, bool fallback, bool lower_case_too = false) {
  return panel_flag(values, enum_name(key), fallback, lower_case_too);
}

// FROM_SIPR, FROM_RM and BALANCE_POWER_SIPR of the power-balance choices.
notes::Node balance_choices(const yaml::Node& values, bool& from_rm_out) {
  // Each choice has its own default when the key is missing: FROM_SIPR is true, FROM_RM false and
  // BALANCE_POWER_SIPR empty text. An empty panel therefore gives true, false and "". from_rm_out
  // repeats the second choice so that the caller need not read it back from the node.
  const auto get = [&](KeyPanelBM key) { return values.find(enum_name(key)); };
  const yaml::Node* from_sipr = get(KeyPanelBM::FROM_SIPR);
  const yaml::Node* from_rm = get(KeyPanelBM::FROM_RM);
  const yaml::Node* sipr = get(KeyPanelBM::BALANCE_POWER_SIPR);
  from_rm_out = from_rm ? panel_truth(*from_rm) : false;
  return notes::Node::map({{std::string(enum_name(KeyPanelBM::FROM_SIPR)), from_sipr ? panel_truth(*from_sipr) : true},
                           {std::string(enum_name(KeyPanelBM::FROM_RM)), from_rm_out},
                           {std::string(enum_name(KeyPanelBM::BALANCE_POWER_SIPR)), sipr ? panel_text(*sipr) : ""}});
}

// The distinct names of the model power table, in table order; none on any failure.
std::optional<std::string> balance_region_name() {
  // The region name is optional in the note, so a failed read of the table ends as "no name"
  // instead of stopping the note.
  try {
    const DataTable df = BalancePowerRMDB::get_df();
    const auto column = df.find(ColumnKey(std::string(KeyTableBalancePowerRMDB::name)));
    if (df.row_count() == 0 || !column) return std::nullopt;
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const RowView row : df) {
      const Value value = row[*column];
      if (is_empty(value)) continue;
      // Names are stripped before they are compared, and seen only filters while names keeps the
      // order: " A ", "B", "A" becomes "A, B". If every row is blank the result is an empty
      // string, not nullopt.
      std::string name(text::strip(as_text(value)));
      if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
    }
    return text::join(names, ", ");
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Shared by both passes, which differ in output_path and only_base. It reads the panel without
// checking that there is one, so the option must have been created with its panel.
std::shared_ptr<notes::SteadyStateNoteConfig> ExplanatoryNoteEndMainProcess::make_config(
    const EndMainProcessContext& ctx, const std::filesystem::path& output_path, bool only_base) const {
  const DataPanel& panel = *data_panel();
  const yaml::Node& values = panel.values();
  auto config = std::make_shared<notes::SteadyStateNoteConfig>(text::path_text(work_database::path_db()),
                                                               text::path_text(output_path));
  fill_note_panel_fields<NoteKey>(panel, *config, false);
  // This must follow the panel fill, so that no region taken from there stays in the
  // configuration.
  config->region.clear();
  config->create_drawings = flag(values, NoteKey::CREATE_DRAWINGS, true, true);
  for (const auto& file : ctx.additional_files) config->additional_files.push_back(text::path_text(file));
  if (ctx.data_panel_drawings) config->data_panel_drawings = content_node(ctx.data_panel_drawings->values());
  // The power-balance choices come from the task's own panel for them when the manager has that
  // task, and otherwise are looked up among the values of the note's panel.
  const BaseGoTask* bm = kwargs().KEY_MANAGER ? kwargs().KEY_MANAGER->get_go_obj(enum_value(NamePanelOptionsCalc::BM)) : nullptr;
  bool from_rm = false;
  config->data_panel_bm = balance_choices(bm ? bm->data_panel().values() : values, from_rm);
  // from_rm is set by the balance_choices call just above, so the two lines can't change places.
  // The model power table is read only when this choice is on.
  if (from_rm) config->bm_rm_region_name = balance_region_name();
  config->only_base = only_base;
  return config;
}

// Does nothing when the note creates no drawings. The note object is discarded at the end; what
// matters is the drawings that its generation records.
void ExplanatoryNoteEndMainProcess::prepare_drawings(EndMainProcessContext& ctx) {
  const yaml::Node& values = data_panel()->values();
  if (!flag(values, NoteKey::CREATE_DRAWINGS, true, true)) return;
  // The snapshot has to be taken before the note is generated: new drawings are recognised only as
  // those missing from it. If 3 are recorded now and 5 afterwards, the 2 added ones are the
  // note's.
  const drawings::DrawingKeys before = drawings::DrawingsExportService::get_existing_drawing_ids();
  auto note = notes::ExplanatoryNoteFactory::create(enum_value(notes::NoteType::STEADY_STATE),
                                                    make_config(ctx, PATHS_WORK.get_path_save_resalt("_tmp_note.docx"), true));
  VLOG_INFO(explanatory_note_end_logger(), "ПЗ: предварительная генерация для создания рисунков (Этап 1)");
  // On failure the method stops here, so drawings recorded before the error are neither numbered
  // nor put into a document by this pass.
  try {
    note->generate();
  } catch (const std::exception& error) {
    VLOG_WARN(explanatory_note_end_logger(), "ПЗ prepare_drawings: ошибка при генерации записки: {}\n{}", error.what(), format_traceback(error));
    return;
  }
  // The pattern decides who numbers the new drawings. Missing or blank, it sends them to be
  // numbered together with the calculation's, by the ids before and after; otherwise they get a
  // separate document with names made from the pattern.
  const yaml::Node* pattern = values.find(enum_name(NoteKey::DRAWINGS_NAME_PATTERN));
  if (!pattern || text::strip(panel_text(*pattern)).empty())
    return number_with_calculation_drawings(ctx, before, drawings::DrawingsExportService::get_existing_drawing_ids());
  const drawings::DrawingFrame added = drawings::DrawingsExportService::get_new_drawings(before);
  if (added.empty()) return;
  VLOG_INFO(explanatory_note_end_logger(), "ПЗ: создание отдельного docx для {} новых рисунков", added.size());
  const yaml::Node drawing_values = ctx.data_panel_drawings ? ctx.data_panel_drawings->values() : yaml::Node::mapping();
  drawings::DrawingsExportService::create_separate_drawings_docx(added, panel_text(*pattern), drawing_values,
                                                                 std::string(enum_value(DrawingSource::NOTE)));
}

// The order is fixed: choose the target, build the configuration, add the appendices, generate,
// export. Appendices added after generate would come too late for the text that cites them.
void ExplanatoryNoteEndMainProcess::save_result_processes(EndMainProcessContext& ctx) {
  VLOG_INFO(explanatory_note_end_logger(), "Генерация пояснительной записки по установившимся режимам");
  // The unique name is settled once, and both the configuration and the exporter receive the same
  // path.
  const std::filesystem::path target = fs::get_unique_filepath(PATHS_WORK.get_path_save_resalt("Пояснительная_записка.docx"));
  std::filesystem::create_directories(target.parent_path());
  auto config = make_config(ctx, target, false);
  // Every appendix of the run is added below: the note cites none it was not given.
  config->run_appendices_given = true;
  // The configuration is moved into the factory, so its fields have to be set before this line.
  auto note = notes::ExplanatoryNoteFactory::create(enum_value(notes::NoteType::STEADY_STATE), std::move(config));
  auto* with_appendices = dynamic_cast<notes::ExplanatoryNoteWithAppendices*>(note.get());
  if (ctx.appendix_manager && with_appendices)
    for (const auto& appendix : ctx.appendix_manager->get_all_appendices()) {
      // The catch sits inside the loop so that one rejected appendix costs only itself and the
      // rest are still added. Exceptions other than ValueError leave the method.
      try {
        with_appendices->add_appendix(appendix);
      } catch (const ValueError& error) {
        VLOG_WARN(explanatory_note_end_logger(), "Не удалось добавить приложение: {}", error.what());
      }
    }
  note->generate();
  notes::WordExporterWithAppendices exporter;
  const std::filesystem::path written = note->export_(exporter, target);
  VLOG_INFO(explanatory_note_end_logger(), "Пояснительная записка сохранена: {}", text::path_text(written));
}

}  // namespace velto
