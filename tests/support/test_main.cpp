// main() of every test executable. A test that runs the process pool starts this executable
// again in worker mode; it then runs the test target instead of the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "application/child_process_parts.h"
#include "infrastructure/concurrency/worker_mode.h"
#include "infrastructure/config/process_config.h"
#include "support/finishing_order.h"
#include "support/test_go_tasks.h"
#include "support/worker_targets.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == velto::kWorkerSwitch) {
    // A pool child of a test that gave the run a base folder of its own builds the process
    // configuration on it first, as the program's main() does in every process.
    if (std::getenv("VELTO_BASE_DIR")) velto::build_process_config();
    // The test panel tasks exist in children only; a test that runs them registers them itself,
    // so that the registry the other tests see is the program's.
    velto::test::register_test_go_tasks();
  }
  velto::run_worker_if_requested(argc, argv,
                                 {velto::register_child_process_parts, velto::test::register_test_worker_targets,
                                  velto::test::register_finishing_order});
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
