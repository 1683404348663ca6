#pragma once
// How often one controlled element is violated in each model: the entries (action, kind) naming it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace velto::notes {

class BreachesCollection;

struct BreachStatsByModel {
  std::string element_key;
  std::map<std::int64_t, std::size_t> count_by_rm;  // rm_id → entries
  std::size_t model_count() const { return count_by_rm.size(); }
  std::size_t total() const;

  static BreachStatsByModel compute(const BreachesCollection& breaches, const std::string& element_key);
};

}  // namespace velto::notes
