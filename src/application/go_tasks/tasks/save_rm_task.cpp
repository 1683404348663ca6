#include <filesystem>

#include "application/go_tasks/tasks/panel_text.h"
#include "application/go_tasks/tasks/shared_model_tasks.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/exchange.h"
#include "infrastructure/concurrency/locks.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

const auto& logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.save_rm");
  return log;
}

// The panel's one answer of the run: the first process that meets an existing file asks, the others
// wait on the lock and reuse what it stored.
bool overwrite_allowed(IExchange& exchange, const std::string& panel_key, const std::filesystem::path& folder) {
  return run_fun_with_lock("GoSaveRM.overwrite", [&] {
    if (const auto answer = exchange.get(panel_key)) return as_bool(*answer);
    const bool yes = Dialogs::dialog_yes_no("Внимание!", "Заменить файлы в папке: " + text::path_text(folder));
    exchange.set(panel_key, Value{yes});
    return yes;
  });
}

}  // namespace

bool GoSaveRM::_loc_run(rastr::RastrModel& rm, IExchange& exchange) {
  const SourcePath& source = PATHS_WORK.source_rm;
  const auto target = text::to_path(panel_text(data_panel(), source.source_type));
  const auto save_path = source.create_path_rm_for_save(rm.nm(), target);
  if (std::filesystem::exists(save_path) && !overwrite_allowed(exchange, data_panel().name(), save_path.parent_path())) {
    VLOG_INFO(logger(), "Файл не перезаписан: {}", text::path_text(save_path));
    return true;
  }
  rm.fl.save_all(save_path, target);
  return true;
}

}  // namespace velto
