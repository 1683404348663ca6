/*
 * Passes a finishing order from a test to its child processes through two environment variables
 * and enforces it with marker files in a shared folder. The guard must exist before the children
 * start, since they inherit the environment at launch. Each child wraps the model target so that
 * it waits for its predecessor's marker, runs the model and writes its own.
 */
#include "support/finishing_order.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "application/modules/common_module_source_rm.h"
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "infrastructure/concurrency/child_context.h"
#include "infrastructure/concurrency/worker_targets.h"

namespace velto::test {
namespace {

constexpr const char* kOrderVariable = "VELTO_TEST_FINISH_ORDER";
constexpr const char* kTurnVariable = "VELTO_TEST_TURN_DIR";

std::vector<std::string> numbers_of(const std::string& order) {
  std::vector<std::string> numbers;
  std::size_t start = 0;
  // Empty pieces are dropped: "4,3," gives "4" and "3", and the last pass starts at the end of the
  // text and adds nothing.
  while (start <= order.size()) {
    const std::size_t comma = std::min(order.find(',', start), order.size());
    if (comma > start) numbers.push_back(order.substr(start, comma - start));
    start = comma + 1;
  }
  return numbers;
}

// "3_Режим.rg2" -> "3".
std::string own_number() {
  const std::string name = current_process_name();
  return name.substr(0, name.find('_'));
}

std::filesystem::path done_marker(const std::filesystem::path& turn_dir, const std::string& number) {
  return turn_dir / ("done_" + number);
}

void wait_for(const std::filesystem::path& marker) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!std::filesystem::exists(marker)) {
    if (std::chrono::steady_clock::now() > deadline) throw RuntimeError("Очередь процессов не дошла: " + text::path_text(marker));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  ::setenv(name, value.c_str(), 1);
#endif
}

void clear_variable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  ::unsetenv(name);
#endif
}

}  // namespace

void register_finishing_order() {
  const char* order = std::getenv(kOrderVariable);
  const char* turn = std::getenv(kTurnVariable);
  if (!order || !*order || !turn || !*turn) return;
  const WorkerTarget* model = worker_targets::find(MODEL_PROCESS_TARGET);
  if (!model) return;
  const std::vector<std::string> numbers = numbers_of(order);
  const std::filesystem::path turn_dir = text::to_path(turn);
  // inner is a copy of the target found above, so the wrapper can take its name and still call it.
  worker_targets::add(MODEL_PROCESS_TARGET, [numbers, turn_dir, inner = *model](
                                                const std::string& path_rm, IExchange& exchange, IResults& results,
                                                const std::shared_ptr<InterProcessLock>& lock, const NamedArgs& args) {
    const std::string number = own_number();
    // With "4,3,2,1" child 4 finds no predecessor and starts at once, while child 3 waits for
    // done_4. A number not in the list ends up waiting for the last one listed.
    std::optional<std::string> previous;
    for (const std::string& n : numbers) {
      if (n == number) break;
      previous = n;
    }
    if (previous) wait_for(done_marker(turn_dir, *previous));
    inner(path_rm, exchange, results, lock, args);
    // Reached only when the model returns; if it throws, no marker appears and the next child
    // times out after five minutes.
    std::ofstream(done_marker(turn_dir, number)) << "done\n";
  });
}

FinishingOrder::FinishingOrder(const std::string& order, const std::filesystem::path& turn_dir) {
  // Markers from an earlier run are not removed and would let children through at once, so each
  // run needs a fresh folder.
  std::filesystem::create_directories(turn_dir);
  set_variable(kOrderVariable, order);
  set_variable(kTurnVariable, text::path_text(turn_dir));
}

FinishingOrder::~FinishingOrder() {
  clear_variable(kOrderVariable);
  clear_variable(kTurnVariable);
}

}  // namespace velto::test
