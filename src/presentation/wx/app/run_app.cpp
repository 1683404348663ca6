#include "presentation/wx/app/run_app.h"

#include <wx/app.h>

#include <cstdlib>
#include <system_error>

#include "application/child_process_parts.h"
#include "application/modules/calc_disables_steps.h"
#include "application/notes/steady_state_note_parts_install.h"
#include "application/services/module_registry.h"
#include "core/log/log.h"
#include "domain/explanatory_notes/notes/ur_fill/breach_formatters.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/first_start/settings_first_start.h"
#include "infrastructure/config/instance_lock.h"
#include "infrastructure/config/log/logging_in_app.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/errors/crash_hooks.h"
#include "infrastructure/errors/rastr_check.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/splash/splash.h"
#include "presentation/wx/app/wx_app.h"
#include "presentation/wx/dialogs/frame_license_dialog.h"
#include "presentation/wx/frames/create_frame.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/panels_provider.h"
#include "presentation/wx/wx_mixin/panel_task/task_panels.h"
#include "presentation/wx/settings/first_start_template_offer.h"
#include "presentation/wx/update/check_updates.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& run_app_logger() {
  static const auto instance = log::get("velto.main");
  return instance;
}

// Card dragging works in screen coordinates, which Wayland does not give to a program.
void prefer_x11_backend() {
#ifndef _WIN32
  setenv("GDK_BACKEND", "x11", 0);
#endif
}

bool settings_file_exists() {
  std::error_code error;
  return std::filesystem::exists(PATHS.base_dir() / std::filesystem::path(NameFile::SETTINGS), error);
}

}  // namespace

void start_background_startup_tasks() {
  start_checking_bit_depth();
  run_threading([] { check_updates_background(); }, {.name = "CheckUpdatesThread"});
}

int run_app(int argc, char** argv) {
  // 1. A pool child does its work here and ends.
  run_worker_if_requested(argc, argv, {register_child_process_parts});
  // 2-3. A second program on the same base folder would empty the first one's logs here.
  install_crash_hooks();
  std::unique_ptr<InstanceLock> instance;
  try {
    instance = InstanceLock::acquire(PATHS.base_dir());
  } catch (const InstanceRunningError& e) {
    VLOG_ERROR(run_app_logger(), "{}", e.what());
    try {
      prefer_x11_backend();
      WXApp::cls_init();
      Dialogs::dialog_ok_alert(APP.name, e.what());
    } catch (const std::exception&) {
      // Without a display the log line above is all the user gets.
    }
    return 1;
  }
  configure_logging();
  VLOG_INFO(run_app_logger(), "{} {}", APP.name, APP.version_full());
  // 4. Runners by mark, and every panel joined with its task (a mismatch ends the start).
  ModuleRegistry::register_defaults();
  install_calc_disables_steps();
  notes::register_breach_formatters();
  install_steady_state_note_parts();
  register_task_panels();
  ALL_PANELS();
  install_results_category_provider();
  // 5-6.
  prefer_x11_backend();
  WXApp::cls_init();
  show_splash(PATHS.icons_dir() / std::filesystem::path(Icons::LOAD_PIC), SPLASH_TIMEOUT_MS);
  // 7. A refused agreement writes nothing, so the next start asks again.
  const bool first_start = !settings_file_exists();
  if (first_start && !show_license_dialog(PATHS.help_dir() / std::filesystem::path(NameFile::LICENSE))) {
    VLOG_INFO(run_app_logger(), "Пользовательское соглашение не принято");
    close_splash();
    return 0;
  }
  // 8.
  USER.common.check_pattern_path(true);
  USER.save();
  // 9.
  if (first_start && SettingsFirstStart::execute_settings) {
    SettingsFirstStart().first_start();
    offer_first_start_template_config();
  }
  // 10-12.
  CreateFrame frames;
  frames.run_wx();
  WXApp::app()->CallAfter([] { start_background_startup_tasks(); });
  const int code = WXApp::main_loop();
  // Ordinary threads (the start-up checks, a run still finishing) end before the process does.
  while (StoppableThread::wait_for_non_daemon_threads(3600.0) > 0) {
  }
  return code;
}

}  // namespace velto::gui
