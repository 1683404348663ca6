// main() of every test executable. A test that runs the process pool starts this executable
// again in worker mode; it then runs the test target instead of the tests.
#include <gtest/gtest.h>

#include "application/child_process_parts.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "support/test_go_tasks.h"
#include "support/worker_targets.h"

int main(int argc, char** argv) {
  velto::run_worker_if_requested(argc, argv,
                                 {velto::register_child_process_parts, velto::test::register_test_worker_targets,
                                  velto::test::register_test_go_tasks});
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
