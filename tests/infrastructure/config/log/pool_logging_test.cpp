/*
 * Runs a real pool of two child processes on two empty models and checks where the log records end
 * up. Parent and children share one logs folder: the parent gets it from its configuration, the
 * children from the environment. The process-wide logging state is saved first and restored before
 * the files are read.
 */
#include <gtest/gtest.h>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/config/log/logging_setup.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

// The hooks of the program's processes (registered by main()) give the pool its process.log and
// every child its own file.
TEST(PoolLogging, MachineryInProcessLogAndEachChildInItsOwnFile) {
  test::TempDir dir;
  test::write_file(dir / "models/ok1.rg2", "");
  test::write_file(dir / "models/ok2.rg2", "");
  const auto previous_sinks = log::current_sinks();
  const auto previous_level = log::root_level();
  const auto previous_manager = get_logging_manager();
  {
    // Children find the logs folder in their environment.
    test::ScopedEnv base("LOG_BASE_PATH", text::path_text(dir.path()));
    // Must name the same folder as LOG_BASE_PATH above, or the children's files would land away
    // from the parent's.
    LoggingConfig config;
    config.set_base_path(dir.path());
    auto manager = std::make_shared<LoggingManager>(config);
    register_logging_manager(manager);
    manager->configure_basic(true, false);

    PoolOptions options;
    options.count_process = 2;
    options.run_folder = dir.path();
    RunMultiprocessing::execute({dir / "models/ok1.rg2", dir / "models/ok2.rg2"}, "test.model", options);
    // The pool run has to switch its own logging off again by the time it returns.
    EXPECT_FALSE(manager->multiprocessing_active());
  }
  log::install_sinks(previous_sinks, previous_level);
  register_logging_manager(previous_manager);

  const std::string process_log = test::read_file(dir / "logs/process.log");
  EXPECT_NE(process_log.find("] INFO Запуск мультипроцессорной обработки 2 РМ"), std::string::npos) << process_log;
  EXPECT_NE(process_log.find("Запущен процесс 2_ok2.rg2"), std::string::npos);
  EXPECT_EQ(test::read_file(dir / "logs/main.log").find("Запущен процесс"), std::string::npos);
  // Children are numbered from 1 in the order of the model list, so ok2.rg2 gets
  // process_2_ok2.rg2.log.
  for (const char* child : {"process_1_ok1.rg2.log", "process_2_ok2.rg2.log"}) {
    const std::string text = test::read_file(dir / "logs" / child);
    // The child's message itself starts with two line breaks, so its text begins two lines below
    // the prefix.
    EXPECT_NE(text.find("] INFO - \n\nЗапущен процесс"), std::string::npos) << child << ":\n" << text;
    EXPECT_TRUE(text.starts_with("[process_escort:")) << text;  // no time stamp
  }
}

}  // namespace
}  // namespace velto
