#pragma once
// A set that keeps the order in which its members came, so that walking it is reproducible.

#include <cstddef>
#include <set>
#include <vector>

namespace velto::graph {

template <typename T>
class OrderedSet {
 public:
  OrderedSet() = default;
  OrderedSet(std::initializer_list<T> items) {
    for (const T& item : items) insert(item);
  }
  // False when already present.
  bool insert(const T& item) {
    if (!members_.insert(item).second) return false;
    order_.push_back(item);
    return true;
  }
  bool erase(const T& item) {
    if (!members_.erase(item)) return false;
    std::erase(order_, item);
    return true;
  }
  bool contains(const T& item) const { return members_.contains(item); }
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  void clear() {
    order_.clear();
    members_.clear();
  }
  auto begin() const { return order_.begin(); }
  auto end() const { return order_.end(); }
  const std::vector<T>& items() const { return order_; }
  bool operator==(const OrderedSet& other) const { return members_ == other.members_; }

 private:
  std::vector<T> order_;
  std::set<T> members_;
};

}  // namespace velto::graph
