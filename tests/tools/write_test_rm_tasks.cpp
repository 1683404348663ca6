// Writes the test tasks of help/test_rm from their definition in the test support library.
// Run after changing that definition; the application tests check that the files match it.

#include <cstdio>
#include <exception>

#include "support/test_rm_tasks.h"

int main() {
  try {
    for (const auto& [file_name, task] : velto::test::test_rm_tasks())
      task.save(velto::test::test_rm_source_folder() / file_name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
