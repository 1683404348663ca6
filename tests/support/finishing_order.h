#pragma once
// Makes the model processes of a run finish in a chosen order, so that a test can show that the
// results do not depend on it. With VELTO_TEST_FINISH_ORDER="4,3,2,1" and VELTO_TEST_TURN_DIR set,
// each model child (numbered as the pool numbers it) waits until the one before it in that order
// has ended its model before working on its own. Every child must be started at once.

#include <filesystem>
#include <string>

namespace velto::test {

// In a child: wraps the model target when the variables are set. Called from the test main().
void register_finishing_order();

// In the test: sets and clears the variables around one run.
class FinishingOrder {
 public:
  FinishingOrder(const std::string& order, const std::filesystem::path& turn_dir);
  ~FinishingOrder();
  FinishingOrder(const FinishingOrder&) = delete;
  FinishingOrder& operator=(const FinishingOrder&) = delete;
};

}  // namespace velto::test
