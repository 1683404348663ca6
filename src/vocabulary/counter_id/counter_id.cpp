/*
 * Keeps ranked counters as two parallel vectors, keys and values, in one instance per process
 * guarded by a mutex. init sets the keys and their ranks and has to run before a counter is read
 * or changed by key. The model number lives apart in an atomic of its own and needs no init.
 */
#include "vocabulary/counter_id/counter_id.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "core/error/error.h"

namespace velto {
namespace {

struct Ids {
  std::mutex mutex;
  std::vector<std::string> keys;
  std::vector<std::int64_t> values;

  // The caller must hold `mutex`; the position found here serves `values` too, since init gives
  // both vectors the same length.
  std::size_t index_of(const std::string& key) const {
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) throw KeyError("Счетчик " + key + " не задан");
    return static_cast<std::size_t>(found - keys.begin());
  }
};

Ids& ids() {
  static Ids instance;
  return instance;
}

}  // namespace

void CounterID::init(const std::vector<std::string>& keys) {
  auto& s = ids();
  std::lock_guard lock(s.mutex);
  s.keys = keys;
  s.values.assign(keys.size(), DEFAULT_VALUE);
}

std::int64_t CounterID::get_id(const std::string& key) {
  auto& s = ids();
  std::lock_guard lock(s.mutex);
  return s.values[s.index_of(key)];
}

void CounterID::set_id(const std::string& key, std::int64_t value) {
  auto& s = ids();
  std::lock_guard lock(s.mutex);
  s.values[s.index_of(key)] = value;
}

std::int64_t CounterID::up_id(const std::string& key) {
  auto& s = ids();
  std::lock_guard lock(s.mutex);
  const auto index = s.index_of(key);
  // Starts one past the raised key: with 2, 3, 4, raising the second gives 2, 4, 1, and for the
  // last key the range is empty.
  std::fill(s.values.begin() + static_cast<std::ptrdiff_t>(index) + 1, s.values.end(), DEFAULT_VALUE);
  return ++s.values[index];
}

std::vector<std::int64_t> CounterID::get_list() {
  auto& s = ids();
  std::lock_guard lock(s.mutex);
  return s.values;
}

std::string CounterID::get_all_id_in_str(const std::string& div) {
  std::string text;
  for (const auto value : get_list()) {
    if (!text.empty()) text += div;
    text += std::to_string(value);
  }
  return text;
}

std::int64_t CounterNum::get() {
  static std::atomic<std::int64_t> counter{0};
  return ++counter;
}

}  // namespace velto
