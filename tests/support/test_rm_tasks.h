#pragma once
// The test tasks shipped in help/test_rm (edit, calc and static tasks over its four sample models, a tkz
// task over its short-circuit model),
// built in code so that the shipped files are what the task writer makes of them. The paths are those
// of the place the tasks are made in (…\resources\test_rm); the first start points them at the
// installed test folder.

#include <filesystem>
#include <string>
#include <vector>

#include "application/task/task_all.h"

namespace velto::test {

struct TestRmTask {
  std::string file_name;  // inside help/test_rm
  TaskAll task;
};

std::vector<TestRmTask> test_rm_tasks();

// The shipped calc task with only its contingency cards and its violation pivots: the base of the
// tests that add result cards of their own.
TaskAll calc_task_without_result_cards();

// help/test_rm of the source tree.
std::filesystem::path test_rm_source_folder();
// Copies every file of help/test_rm into `to`, creating it.
void copy_test_rm_samples(const std::filesystem::path& to);

// The file name of the samples' loading trajectory, which the static task loads.
std::string test_rm_trajectory();

}  // namespace velto::test
