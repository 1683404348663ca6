/*
 * Drives the end options of a calc or static run over one shared EndMainProcessContext. The
 * context is filled first, then the option list is walked once per stage, each walk from the
 * second on picking its options by class name, so what an earlier stage left in the context, such
 * as drawing ids and appendices, is there for the later ones. The stop flag is polled before each
 * option of a stage. When the list holds no enabled explanatory note, the first enabled kBrm
 * option gets the chance to write a note of its own.
 */
#include "application/options/calc/manager_option_end_calc.h"

#include <algorithm>

#include "application/go_tasks/manager_go_task.h"
#include "application/options/calc/bm_end.h"
#include "application/options/calc/breach_storage_end.h"
#include "application/options/calc/brm_end.h"
#include "application/options/calc/drawings_end.h"
#include "application/options/calc/explanatory_note_end.h"
#include "application/options/calc/fill_table_end.h"
#include "application/options/calc/save_i_end.h"
#include "core/enum/enum.h"
#include "core/log/elapsed_log.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings_export_service.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto {
namespace {

const auto& manager_option_end_calc_logger() {
  static const auto log = log::get("velto.application.options.end_calc");
  return log;
}

bool is_one_of(const OptionCommonEndMainProcess& option, std::initializer_list<std::string_view> class_names) {
  return std::find(class_names.begin(), class_names.end(), option.class_name()) != class_names.end();
}

bool disabled(const OptionCommonEndMainProcess& option) { return !option.panel_enabled(); }

// Leaves the pipeline by exception, so the stages need no return codes; the options after that
// point do not run.
void stop_check() {
  if (RunMultiprocessing::check_stop_process()) throw MainProcessStopRequestedError();
}

}  // namespace

// The order matters inside a stage too, because every stage walks set_options_, which the base
// constructor fills in this order. With all panels enabled, stage 3 runs SaveI, BreachStorage,
// ManagementFillTable, Brm and Bm, whatever order its own list of names has.
std::vector<EndMainProcessOptionClass> ManagerOptionEndMainProcessCalc::option_classes() {
  return {option_class<DrawingsEndMainProcess>(),
          option_class<DrawingsListEndMainProcess>(),
          option_class<ExplanatoryNoteEndMainProcess>(),
          option_class<SaveIEndMainProcess>(),
          option_class<BreachStorageEndMainProcess>(),
          option_class<ManagementFillTableEndMainProcess>(),
          option_class<BrmEndMainProcess>(),
          option_class<BmEndMainProcess>()};
}

ManagerOptionEndMainProcessCalc::ManagerOptionEndMainProcessCalc(const EndMainProcessOptionKwargs& kwargs,
                                                                 std::vector<EndMainProcessOptionClass> classes)
    : ManagerOptionEndMainProcess(kwargs, std::move(classes)), task_manager_(kwargs.KEY_MANAGER) {}

void ManagerOptionEndMainProcessCalc::fill_context(EndMainProcessContext& ctx) const {
  const auto drawings = std::find_if(set_options_.begin(), set_options_.end(),
                                     [](const auto& option) { return option->class_name() == end_option::kDrawings; });
  // A missing drawings option only logs a warning and leaves the context's panel unset by this
  // method; the drawing services of the equipment tables then work with an empty mapping.
  if (drawings == set_options_.end())
    VLOG_WARN(manager_option_end_calc_logger(), "_get_drawings_panel_data: DrawingsEndMainProcess НЕ найдена в set_options");
  else
    ctx.data_panel_drawings = (*drawings)->data_panel();

  ctx.additional_files.clear();
  for (const BaseGoTask* task : task_manager_->get_all_go_obj_by_name(enum_value(NamePanelCommon::LOAD_FILE_RASTR_WIN))) {
    if (task->data_panel().disable()) continue;
    const yaml::Node path = task->data_panel().get(enum_name(KeyPanelFile::PATH_FILE));
    // A path that is not text, or is blank after trimming, is passed over like a disabled panel,
    // so additional_files holds no empty paths.
    const std::string text = path.is_text() ? std::string(text::strip(path.as_text())) : std::string();
    if (!text.empty()) ctx.additional_files.push_back(text::to_path(text));
  }
  // This snapshot is taken before stage 1, so drawings made during stage 1 are not in it. An
  // option that wants them numbered in stage 2 has to add their ids, as
  // number_with_calculation_drawings does.
  ctx.calc_drawing_ids = drawings::DrawingsExportService::get_existing_drawing_ids();
}

void ManagerOptionEndMainProcessCalc::all_save_result_processes() {
  const std::filesystem::path path_db = work_database::path_db();
  // Without a work database file the loader is built with no path, and the pipeline still runs.
  LoadDataCalc load_data_calc = std::filesystem::is_regular_file(path_db) ? LoadDataCalc(path_db) : LoadDataCalc();
  notes::AppendixManager appendix_manager;
  EndMainProcessContext ctx;
  // The context keeps plain pointers to these locals, so it must not be used after this method
  // returns.
  ctx.load_data_calc = &load_data_calc;
  ctx.appendix_manager = &appendix_manager;
  all_save_result_processes(ctx);
}

void ManagerOptionEndMainProcessCalc::all_save_result_processes(EndMainProcessContext& ctx) {
  using namespace end_option;
  fill_context(ctx);
  stop_check();

  VLOG_INFO(manager_option_end_calc_logger(), "--- Этап 1: предварительное создание рисунков ---");
  for (const auto& option : set_options_) {
    stop_check();
    if (disabled(*option)) continue;
    const log::ElapsedLog elapsed(manager_option_end_calc_logger(), std::string(option->class_name()) + ", рисунки");
    option->prepare_drawings(ctx);
  }
  stop_check();

  VLOG_INFO(manager_option_end_calc_logger(), "--- Этап 2: нумерация рисунков, перечень ---");
  for (const auto& option : set_options_) {
    stop_check();
    // The drawings list is called even when its panel is disabled, while the drawings option needs
    // an enabled one. In the default class order the drawings option comes first, so its numbering
    // precedes the list.
    if (option->class_name() == kDrawingsList || (option->class_name() == kDrawings && !disabled(*option)))
      option->save_result_processes(ctx);
  }
  stop_check();

  VLOG_INFO(manager_option_end_calc_logger(), "--- Этап 3: Brm, BreachStorage, FillTable, SaveI ---");
  for (const auto& option : set_options_) {
    stop_check();
    if (is_one_of(*option, {kBrm, kBm, kBreachStorage, kFillTable, kSaveI}) && !disabled(*option)) {
      const log::ElapsedLog elapsed(manager_option_end_calc_logger(), std::string(option->class_name()));
      option->save_result_processes(ctx);
    }
  }
  stop_check();

  VLOG_INFO(manager_option_end_calc_logger(), "--- Этап 4: пояснительная записка ---");
  for (const auto& option : set_options_) {
    stop_check();
    // The note waits for stage 3 because options there register their sections in
    // ctx.appendix_manager, as SaveIEndMainProcess does.
    if (option->class_name() == kExplanatoryNote && !disabled(*option)) {
      const log::ElapsedLog elapsed(manager_option_end_calc_logger(), std::string(option->class_name()));
      option->save_result_processes(ctx);
    }
  }
  stop_check();

  stop_check();
  const bool with_note = std::any_of(set_options_.begin(), set_options_.end(), [](const auto& option) {
    return option->class_name() == kExplanatoryNote && !disabled(*option);
  });
  if (with_note) return;
  for (const auto& option : set_options_) {
    if (option->class_name() != kBrm || disabled(*option)) continue;
    if (auto* brm = dynamic_cast<IStandaloneNoteOption*>(option.get())) brm->create_standalone_note(ctx);
    // The search ends at the first enabled kBrm option, even if it does not implement
    // IStandaloneNoteOption and no note was made.
    return;
  }
}

}  // namespace velto
