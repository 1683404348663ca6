#include "support/test_rm_tasks.h"

#include <gtest/gtest.h>

#include "application/go_tasks/go_tasks.h"
#include "infrastructure/config/first_start/settings_first_start.h"
#include "infrastructure/config/work/source_path.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

// The shipped files are what the writer makes of the definitions (rewrite them with write_test_rm_tasks).
TEST(TestRmTasks, ShippedFilesAreWrittenByTheTaskWriter) {
  test::TempDir dir;
  for (const auto& [file_name, task] : test::test_rm_tasks()) {
    SCOPED_TRACE(file_name);
    task.save(dir / file_name);
    const auto shipped = test::test_rm_source_folder() / text::to_path(file_name);
    EXPECT_EQ(test::read_file(shipped), test::read_file(dir / file_name));
    const TaskAll loaded = TaskAll::load(shipped);
    EXPECT_EQ(loaded, task);
    for (const DataPanel& panel : loaded.gen_panels()) EXPECT_TRUE(GO_TASKS.contains(panel.get_type_panel()));
  }
}

// After the first start points them at the installed test folder, the tasks list the four sample models.
TEST(TestRmTasks, RewrittenSourceListsTheFourSampleModels) {
  for (const auto& [file_name, task] : test::test_rm_tasks()) {
    SCOPED_TRACE(file_name);
    const std::string text = test::read_file(test::test_rm_source_folder() / text::to_path(file_name));
    test::TempDir dir;
    test::write_file(dir / file_name, rewrite_test_rm_paths(text, test::test_rm_source_folder()));
    const TaskAll installed = TaskAll::load(dir / file_name);
    const SourcePath source = SourcePath::from_yaml(installed.source);
    EXPECT_EQ(source.gen_all_path_rm().size(), 4u);
  }
}

}  // namespace
}  // namespace velto
