#pragma once
// The names of a combination, one class per set of roles (registry ALL_NAME_CLASS, keyed by the
// sorted roles): the full name (element names with their scheme info), the short name (bare names)
// and the name and key columns of the combination's row.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/value/value.h"
#include "vocabulary/constants/calc_fields.h"

namespace velto::contingency {

class ManagerCommutator;
class BaseElementCombinations;

// A row as column → value, in column order.
using InfoRow = std::vector<std::pair<std::string, Value>>;

class BaseNameCombination {
 public:
  explicit BaseNameCombination(const ManagerCommutator& commutator) : commutator_(&commutator) {}
  virtual ~BaseNameCombination() = default;

  // dict_name, then the full name, then the short name, from the commutator's elements.
  void create();

  std::string name;
  std::string name_short;
  InfoRow dict_name;

  std::string to_string() const { return name; }

 protected:
  // The name in the class's format, with or without the scheme info of the elements.
  virtual std::string format(bool with_scheme) const = 0;
  // The name of the element of a role ("" when the role is absent).
  std::string d(bool with_scheme) const { return element_name(KeyNameElementComb::DISABLE, with_scheme); }
  std::string r(bool with_scheme) const { return element_name(KeyNameElementComb::REPAIR, with_scheme); }
  std::string r2(bool with_scheme) const { return element_name(KeyNameElementComb::REPAIR2, with_scheme); }

 private:
  std::string element_name(KeyNameElementComb role, bool with_scheme) const;
  const ManagerCommutator* commutator_;
};

using NameFactory = std::function<std::unique_ptr<BaseNameCombination>(const ManagerCommutator&)>;
using RoleSet = std::vector<KeyNameElementComb>;

// ALL_NAME_CLASS: the six role sets (sorted) and their name classes.
const std::map<RoleSet, NameFactory>& all_name_class();

// The name and key columns of a role: "АО"/"Ключ откл.", "Ремонт"/"Ключ рем.1", "Ремонт 2"/"Ключ рем.2".
struct RoleColumns {
  std::string_view name;
  std::string_view key;
};
RoleColumns role_columns(KeyNameElementComb role);

}  // namespace velto::contingency
