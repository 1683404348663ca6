/*
 * Follows a task's settings and model source on their way to child processes.
 * make_child_run_payload builds a YAML node, dump_yaml turns it into text, and that text is either
 * handed to a process pool or given straight to apply_child_run_payload in the test's own process.
 * The second way writes to the globals USER and PATHS_WORK, so the fixture copies both before each
 * test and puts them back afterwards.
 */
#include "infrastructure/config/child_run_settings.h"

#include <gtest/gtest.h>

#include "core/fs/use_yaml.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/run_multiprocessing.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class ChildRunSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_user_ = USER;
    saved_paths_ = PATHS_WORK;
    source_.source_type = "FOLDER";
    source_.folder = text::path_text(dir / "models");
    test::write_file(dir / "models/ok1.rg2", "");
    test::write_file(dir / "models/ok2.rg2", "");
  }
  void TearDown() override {
    USER = saved_user_;
    PATHS_WORK = saved_paths_;
  }

  // The task's settings with one changed value and templates that exist nowhere.
  static yaml::Node task_settings() {
    // The main process is expected to hold avr as true, so a false reported by a child can only
    // have come through the payload.
    UserSettings settings;
    settings.calc.avr = false;
    settings.common.path_pattern_rg2 = "/нет/режим.rg2";
    return settings.to_task_dict();
  }

  test::TempDir dir;
  SourcePath source_;

 private:
  UserSettings saved_user_;
  PathManagerWork saved_paths_;
};

TEST_F(ChildRunSettings, ChildrenWorkWithTheTasksSettingsInTheRunFolderAndShowNothing) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  PoolOptions options;
  options.count_process = 2;
  options.run_folder = dir.path();
  options.payload = yaml::dump_yaml(make_child_run_payload(task_settings(), source_, "calc", "2025-01-21 13_15_37.68"));
  const auto files = source_.gen_all_path_rm();
  const auto run = RunMultiprocessing::execute(files, "test.model", options);

  // The path is put together from what the payload was given: the source folder, the task kind
  // "calc" and the run name.
  const stdfs::path db = dir / "models/calc/2025-01-21 13_15_37.68/Данные/Данные.db";
  for (const auto& file : files) {
    EXPECT_FALSE(as_bool(run.results.at(file.string()).at("avr")));
    EXPECT_EQ(text::to_path(as_text(run.results.at(file.string()).at("path_db"))), db);
  }
  // A child reports missing templates in its log, not in dialogs of the main process.
  EXPECT_TRUE(dialogs->shown().empty());
  EXPECT_TRUE(USER.calc.avr);  // the main process keeps its own settings
}

TEST_F(ChildRunSettings, BadSettingsAreLoggedAndThePathsStillApplied) {
  auto dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed(dialogs);
  // One usable value beside one that is not: the word given for time_kz_35 causes the logged
  // error, yet avr from the same settings still takes effect.
  yaml::Node payload = make_child_run_payload(yaml::parse_yaml("calc: {avr: false}\ntkz: {time_kz_35: долго}\n"),
                                              source_, "tkz", "run");
  test::LogCapture log;
  apply_child_run_payload(yaml::dump_yaml(payload));
  EXPECT_FALSE(USER.calc.avr);
  EXPECT_TRUE(log.contains("Настройки задания не применены: ", "error"));
  EXPECT_EQ(PATHS_WORK.dir_result_date, dir / "models/tkz/run");
  EXPECT_EQ(PATHS_WORK.source_rm, source_);
}

TEST_F(ChildRunSettings, PayloadsOfOthersAreLeftAlone) {
  const UserSettings before = USER;
  // In turn: empty text, a plain scalar, a list, a map without the expected keys, and YAML that
  // does not parse. None may throw or touch the globals.
  for (const char* payload : {"", "hook_file=/tmp/x", "[1, 2]", "{other: 1}", "settings: [unclosed"})
    apply_child_run_payload(payload);
  EXPECT_EQ(USER, before);
  EXPECT_EQ(PATHS_WORK.dir_result, ".");
}

}  // namespace
}  // namespace velto
