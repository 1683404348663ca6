#pragma once
// The generic read-back of one stored table of situations ("Models", "Combinations", "Actions"):
// rows by key in order of first insertion; inserting a known key replaces its row in place. Rows
// are shared with the copies made from a manager and never change after loading.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "core/table/data_table.h"

namespace velto::manager_info_calculate {

using ModelKey = std::int64_t;
using CombKey = std::pair<std::int64_t, std::int64_t>;                                // rm_id, comb_id
using ActionKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;              // rm_id, comb_id, action_id

template <class Key, class Row>
class BaseManagerMeta {
 public:
  using key_type = Key;
  using row_type = Row;
  using Item = std::pair<Key, std::shared_ptr<const Row>>;

  virtual ~BaseManagerMeta() = default;

  virtual void load_all() = 0;

  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.first);
    return out;
  }
  std::vector<std::shared_ptr<const Row>> values() const {
    std::vector<std::shared_ptr<const Row>> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.second);
    return out;
  }
  const std::vector<Item>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  explicit operator bool() const { return !items_.empty(); }

 protected:
  // The row of the key; null when it is not loaded.
  std::shared_ptr<const Row> get(const Key& key) const {
    const auto found = position_.find(key);
    return found == position_.end() ? nullptr : items_[found->second].second;
  }
  void add(const Key& key, std::shared_ptr<const Row> row) {
    const auto [slot, inserted] = position_.try_emplace(key, items_.size());
    if (inserted)
      items_.emplace_back(key, std::move(row));
    else
      items_[slot->second].second = std::move(row);
  }

 private:
  std::vector<Item> items_;
  std::map<Key, std::size_t> position_;
};

}  // namespace velto::manager_info_calculate
