#pragma once
// The role map of one combination: role → element in insertion order (the order of every pass over
// the elements), its sorted roles and the name object of that role set. An empty map is the normal
// scheme.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "domain/with_disable/element_combinations.h"
#include "domain/with_disable/name_combination.h"

namespace velto::contingency {

using ElementPtr = std::shared_ptr<BaseElementCombinations>;
using RoleElements = std::vector<std::pair<KeyNameElementComb, ElementPtr>>;

class ManagerCommutator final : public IManagerCommutator {
 public:
  // KeyError for a role set that has no name format, or a role given twice.
  explicit ManagerCommutator(RoleElements elements = {});
  ManagerCommutator(const ManagerCommutator&) = delete;
  ManagerCommutator& operator=(const ManagerCommutator&) = delete;

  std::size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }

  // The element of the role at `position` of the sorted roles; IndexError outside them.
  BaseElementCombinations& operator[](std::size_t position) const;
  // The element of a role; KeyError when absent.
  BaseElementCombinations& operator[](KeyNameElementComb role) const;
  BaseElementCombinations* get_element(KeyNameElementComb role) const;

  std::vector<CombinationElement> gen_elements() const override;
  const RoleElements& gen_role_elements() const { return elements_; }
  const RoleSet& name_class() const { return sorted_roles_; }

  bool only_vetv() const;
  bool exist_scheme() const;
  bool is_double_repair_scheme() const { return get_element(KeyNameElementComb::REPAIR2) != nullptr; }
  bool is_disable_scheme() const { return get_element(KeyNameElementComb::DISABLE) != nullptr; }

  // Each element's name from the model, then the names of the combination.
  void create_name(const ContingencyModel& model);
  const BaseNameCombination& names() const { return *name_; }

  // "АО {name} [{s_key}]; Ремонт ..." trimmed at the end.
  std::string to_string() const;

 private:
  RoleElements elements_;
  RoleSet sorted_roles_;
  std::unique_ptr<BaseNameCombination> name_;
};

// Whether a set of roles has a name format.
bool has_name_format(RoleSet roles);

}  // namespace velto::contingency
