#pragma once
// What the reactive-balance section reads: the Word tables of the balance and of the voltage ranges
// (all models, or by year) and the lowest voltage class, given by the tables' owner.

#include <cstdint>
#include <map>
#include <optional>

#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

// Word tables by year (0 for models without a year), in ascending year order.
using WordTablesByYear = std::map<std::int64_t, Node>;

class IBrmSectionData {
 public:
  virtual ~IBrmSectionData() = default;
  // Nothing when there is no data.
  virtual std::optional<Node> balance_table() const = 0;
  virtual std::optional<WordTablesByYear> balance_tables_by_year() const = 0;
  virtual std::optional<Node> voltage_table() const = 0;
  virtual std::optional<WordTablesByYear> voltage_tables_by_year() const = 0;
  virtual std::int64_t min_voltage_class() const = 0;
};

}  // namespace velto::notes
