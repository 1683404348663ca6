/*
 * Keeps three process-wide lists of callbacks and runs a list on demand. Adding to a list and
 * copying it take one shared mutex. The callbacks themselves run from the copy, with the mutex
 * free.
 */
#include "infrastructure/concurrency/process_hooks.h"

#include <mutex>
#include <vector>

namespace velto::process_hooks {
namespace {

struct Hooks {
  std::mutex mutex;
  std::vector<ChildStartHook> child_start;
  std::vector<PoolHook> pool_start;
  std::vector<PoolHook> pool_end;
};

Hooks& hooks() {
  static Hooks instance;
  return instance;
}

// Because the mutex is released before the hooks run, a hook may add another hook without a
// deadlock; the new one is first called on the next run of its list.
template <class H>
std::vector<H> copy_of(const std::vector<H>& list) {
  std::lock_guard lock(hooks().mutex);
  return list;
}

template <class H>
void add_to(std::vector<H>& list, H hook) {
  std::lock_guard lock(hooks().mutex);
  list.push_back(std::move(hook));
}

}  // namespace

void add_child_start(ChildStartHook hook) { add_to(hooks().child_start, std::move(hook)); }
void add_pool_start(PoolHook hook) { add_to(hooks().pool_start, std::move(hook)); }
void add_pool_end(PoolHook hook) { add_to(hooks().pool_end, std::move(hook)); }

void run_child_start(const ChildContext& context) {
  for (const auto& hook : copy_of(hooks().child_start)) hook(context);
}

void run_pool_start() {
  for (const auto& hook : copy_of(hooks().pool_start)) hook();
}

void run_pool_end() {
  for (const auto& hook : copy_of(hooks().pool_end)) hook();
}

}  // namespace velto::process_hooks
