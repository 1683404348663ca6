// Runs one shipped test task (calc or edit) over a fresh copy of the sample models, as the module output
// tests run it, and prints its run folder: the same program built for this system and for Windows, so
// that the two runs can be compared. It is its own pool child.
//
//   run_sample_task MARK MODELS_DIR
//
// Exit code 0 with "run folder: <path>" as the last line; 1 with the reason.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "application/child_process_parts.h"
#include "application/modules/disables_steps.h"
#include "application/services/calculation_service.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/shipped_sample_task.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_rm_tasks.h"

namespace velto {
namespace {

int run_sample_task(const std::string& mark, const std::filesystem::path& models_dir) {
  // The process configuration on a base folder of its own, which the pool children are given too. Not
  // TempBaseFolder: it builds the configuration on the source tree again at its end, and the base folder of
  // a Windows build (the program's own folder) has no help folder.
  const test::TempDir base("velto-base");
  std::filesystem::create_directories(base / "help");
  const test::ScopedEnv base_dir("VELTO_BASE_DIR", text::path_text(base.path()));
  build_process_config();
  // Two models at once in the main process too, which keeps its own settings (the task's are the children's).
  USER.general.max_processors = 2;
  test::install_program_run_parts();
  test::copy_test_rm_samples(models_dir);
  const auto task = test::shipped_sample_task(mark, models_dir);
  if (!task) {
    std::cerr << "no shipped test task of " << mark << "\n";
    return 1;
  }
  const CalculationResult result = CalculationService::execute(mark, *task);
  disables_steps::install(nullptr);
  if (!result.success || !result.results_dir) {
    std::cerr << "the " << mark << " task failed: " << result.message << result.traceback_text << "\n";
    return 1;
  }
  std::cout << "run folder: " << text::path_text(*result.results_dir) << std::endl;
  return 0;
}

}  // namespace
}  // namespace velto

int main(int argc, char** argv) {
  // A pool child builds the configuration on the parent's base folder, as every process of the program does.
  if (argc > 1 && std::string_view(argv[1]) == velto::kWorkerSwitch && std::getenv("VELTO_BASE_DIR"))
    velto::build_process_config();
  velto::run_worker_if_requested(argc, argv, {velto::register_child_process_parts});
  if (argc != 3 || (std::string_view(argv[1]) != "calc" && std::string_view(argv[1]) != "edit")) {
    std::cerr << "usage: run_sample_task calc|edit MODELS_DIR\n";
    return 1;
  }
  try {
    return velto::run_sample_task(argv[1], velto::text::to_path(argv[2]));
  } catch (const std::exception& e) {
    std::cerr << "run_sample_task: " << e.what() << "\n";
    return 1;
  }
}
