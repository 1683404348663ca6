/*
 * Saves the current model under the target folder set in the panel. The path is built from the
 * model's row number and the target, and an existing file is replaced only after a Yes that the
 * processes share.
 */
#include <filesystem>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/concurrency/process_escort.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto {
namespace {

const auto& save_rm_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.save_rm");
  return log;
}

}  // namespace

bool GoSaveRM::_loc_run(rastr::RastrModel& rm, IExchange& exchange) {
  const SourcePath& source = PATHS_WORK.source_rm;
  // The source type itself serves as the panel key, so the target is read from the entry of the
  // source kind now in use.
  const auto target = text::to_path(panel_text(data_panel(), source.source_type));
  const auto save_path = source.create_path_rm_for_save(rm.nm(), target);
  // One question per panel and run: the first process that meets an existing file asks, the others
  // reuse its answer.
  if (std::filesystem::exists(save_path) &&
      !ask_yes_no_once(exchange, data_panel().name(), "Внимание!",
                       "Заменить файлы в папке: " + text::path_text(save_path.parent_path()))) {
    VLOG_INFO(save_rm_task_logger(), "Файл не перезаписан: {}", text::path_text(save_path));
    // A refusal is not a failure: true lets the model's chain go on with its next task.
    return true;
  }
  rm.fl.save_all(save_path, target);
  return true;
}

}  // namespace velto
