#pragma once
// Keys of trajectory rows whose elements the model lacks, reported once with their count and the first
// few keys instead of a line each (a trajectory of another model can list a million of them).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace velto::engine {

class AbsentKeys {
 public:
  void add(std::int64_t key) {
    if (first_.size() < kShown) first_.push_back(key);
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  std::size_t count() const { return count_; }
  // "{what} нет в модели: {count} ({key}, {key}, …)".
  std::string text(const std::string& what) const {
    std::string keys;
    for (const std::int64_t key : first_) keys += (keys.empty() ? "" : ", ") + std::to_string(key);
    return fmt::format("{} нет в модели: {} ({}{})", what, count_, keys, count_ > kShown ? ", …" : "");
  }

 private:
  static constexpr std::size_t kShown = 10;
  std::vector<std::int64_t> first_;
  std::size_t count_ = 0;
};

}  // namespace velto::engine
