/*
 * Checks the life of a task outside a run: it is built from a source, panels and settings, saved,
 * loaded again and remembered as recently opened. The list of recent tasks lives in the user
 * settings, so it is kept out of the settings stored with a task and is written to settings.yaml
 * in the temporary base folder.
 */
#include "application/services/task_service.h"

#include <gtest/gtest.h>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "support/temp_base_folder.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

class TaskServiceTest : public ::testing::Test {
 protected:
  test::TempBaseFolder base_;
};

TEST_F(TaskServiceTest, CreateLeavesOutRecentTasks) {
  const yaml::Node source = yaml::Node::mapping({{"SOURCE_TYPE", "FOLDER"}, {"FOLDER", "/модели"}});
  const yaml::Node panels = yaml::Node::mapping({{"0 Сохранить как", yaml::Node::mapping()}});
  const TaskAll task = TaskService::create("calc", source, panels);
  EXPECT_EQ(task.version, APP.version_full());
  EXPECT_EQ(task.name_module, "calc");
  EXPECT_EQ(task.source, source);
  EXPECT_EQ(task.panels.to_node(), panels);
  // The user settings have nine sections and the task takes eight of them; the one left out is
  // recent_tasks.
  EXPECT_EQ(USER.to_dict().size(), 9u);
  EXPECT_EQ(task.settings.keys(), (std::vector<std::string>{"common", "calc", "tkz", "general", "network", "update",
                                                            "ui_color", "ui_sidebar"}));

  // Settings passed in replace the user's own, and recent_tasks is filtered from them as well,
  // leaving only calc.
  const yaml::Node given =
      yaml::Node::mapping({{"calc", yaml::Node::mapping()}, {"recent_tasks", yaml::Node::mapping()}});
  EXPECT_EQ(TaskService::create("edit", source, panels, given).settings.keys(), std::vector<std::string>{"calc"});
}

TEST_F(TaskServiceTest, SaveLoadAndRecentTasks) {
  const TaskAll task = TaskService::create("edit", yaml::Node::mapping(), yaml::Node::mapping());
  // The parent folder does not exist yet, so save has to create it.
  const stdfs::path file = base_ / text::to_path("задания") / "task.edit";
  TaskService::save(task, file);
  EXPECT_EQ(TaskService::load(file), task);

  // Nothing is recorded for an empty path or a blank mark, and settings.yaml is not written.
  TaskService::remember_recent("edit", "");
  TaskService::remember_recent("   ", file.string());
  // Checked before the valid call below, which is what first creates the file.
  EXPECT_FALSE(stdfs::exists(base_ / "settings.yaml"));
  EXPECT_FALSE(TaskService::get_last_opened());

  TaskService::remember_recent("edit", file.string());
  EXPECT_TRUE(stdfs::exists(base_ / "settings.yaml"));
  const auto last = TaskService::get_last_opened();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->first, "edit");
  EXPECT_EQ(text::to_path(last->second), file);
  // The argument is an upper limit: three are asked for, and the one recorded is returned.
  EXPECT_EQ(TaskService::get_recent_opened(3).size(), 1u);
}

}  // namespace
}  // namespace velto
