#pragma once
// A map that walks its entries in the order they were first inserted: texts built from it follow
// the order in which the data was met, which a sorted or hashed map would lose.

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velto {

template <class Key, class Value, class Hash = std::hash<Key>>
class InsertionOrderedMap {
 public:
  using Entry = std::pair<Key, Value>;
  using const_iterator = typename std::vector<Entry>::const_iterator;
  using iterator = typename std::vector<Entry>::iterator;

  // The value under `key`, inserted default-made at the end when absent.
  Value& operator[](const Key& key) {
    const auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) entries_.emplace_back(key, Value{});
    return entries_[it->second].second;
  }

  // Inserts at the end when absent; gives the stored value and whether it was inserted.
  std::pair<Value*, bool> try_emplace(const Key& key, Value value) {
    const auto [it, inserted] = index_.try_emplace(key, entries_.size());
    if (inserted) entries_.emplace_back(key, std::move(value));
    return {&entries_[it->second].second, inserted};
  }

  const Value* find(const Key& key) const {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  Value* find(const Key& key) {
    const auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  // The value under `key`; std::out_of_range when absent.
  const Value& at(const Key& key) const {
    const Value* found = find(key);
    if (!found) throw std::out_of_range("InsertionOrderedMap::at");
    return *found;
  }
  bool contains(const Key& key) const { return index_.count(key) != 0; }

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Entry& front() const { return entries_.front(); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<Key, std::size_t, Hash> index_;
};

}  // namespace velto
