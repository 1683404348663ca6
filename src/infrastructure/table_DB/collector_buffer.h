#pragma once
// The process-wide buffer shared by the collectors: records in the order they were added and
// a saving flag that is on when the process starts.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/log/log.h"

namespace velto {

template <class Record>
class CollectorBuffer {
 public:
  // `name` names the collector in its log lines, `table` the table it writes.
  CollectorBuffer(std::string name, std::string table, std::shared_ptr<spdlog::logger> logger)
      : name_(std::move(name)), table_(std::move(table)), logger_(std::move(logger)) {}

  // Runs `edit` on the records when saving is on.
  void add(const std::function<void(std::vector<Record>&)>& edit) {
    std::lock_guard lock(guard_);
    if (enabled_) edit(records_);
  }

  // Writes the records when there are any, then empties the buffer; saving is on again, or, with
  // `keep_flag`, as it was. When `write` fails, the records and the flag stay as they were.
  void flush(const std::function<void(const std::vector<Record>&)>& write, bool keep_flag = false) {
    std::lock_guard lock(guard_);
    if (!records_.empty()) {
      write(records_);
      VLOG_INFO(logger_, "Сохранено {} записей {}", records_.size(), table_);
      records_.clear();
    }
    if (!keep_flag) enabled_ = true;
  }

  void clear() {
    std::lock_guard lock(guard_);
    records_.clear();
    enabled_ = true;
  }

  std::size_t count() const {
    std::lock_guard lock(guard_);
    return records_.size();
  }

  void enable_saving(bool enabled) {
    {
      std::lock_guard lock(guard_);
      enabled_ = enabled;
    }
    VLOG_DEBUG(logger_, "{}: сохранение {}", name_, enabled ? "включено" : "выключено");
  }

  bool is_enabled() const {
    std::lock_guard lock(guard_);
    return enabled_;
  }

 private:
  std::string name_;
  std::string table_;
  std::shared_ptr<spdlog::logger> logger_;
  mutable std::mutex guard_;
  std::vector<Record> records_;
  bool enabled_ = true;
};

}  // namespace velto
