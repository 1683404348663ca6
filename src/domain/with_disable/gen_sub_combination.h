#pragma once
// Role assignments of one chosen element set (the tag elements first, then the chosen candidates):
// for each position of the АО element that the type allows, the roles by position, unless scheme
// tags, low-voltage nodes or schemes marked "-" forbid them. GEN_SUB_COMB_CLASS chooses the
// generator by module mark: calc yields only assignments whose set of actions is new for the
// element set, static yields every allowed one.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "domain/with_disable/comb_val.h"
#include "domain/with_disable/manager_commutator.h"

namespace velto::contingency {

using VisitAssignment = std::function<void(std::unique_ptr<ManagerCommutator>)>;

class BaseGenSubCombination : public CombVal {
 public:
  explicit BaseGenSubCombination(std::vector<ElementPtr> elements) : elements_(std::move(elements)) {}
  virtual ~BaseGenSubCombination() = default;

  // Hands each allowed assignment of the type to `visit`, one at a time; the elements are shared
  // by all of them, so `visit` uses one before the next is made.
  void gen_sub_comb(std::string_view type_srs, const VisitAssignment& visit);

  // The АО positions tried for a type, in order (none for "Р" and "РР").
  static std::vector<std::size_t> disable_positions(std::string_view type_srs);
  // The roles by element position for an АО position (none: repairs only).
  static std::vector<KeyNameElementComb> roles_by_position(std::optional<std::size_t> disable_position);

 protected:
  // Whether an allowed assignment goes to the caller.
  virtual bool should_yield(const RoleElements& assignment) = 0;

 private:
  void try_position(std::string_view type_srs, std::optional<std::size_t> disable_position,
                    const VisitAssignment& visit);
  bool tags_allow(std::optional<std::size_t> disable_position) const;
  bool low_voltage_allows(const RoleElements& assignment) const;
  bool schemes_allow(std::string_view type_srs, const RoleElements& assignment) const;
  std::string elements_text() const;

  std::vector<ElementPtr> elements_;
};

class GenSubCombinationCalc final : public BaseGenSubCombination {
 public:
  static constexpr std::string_view name = "calc";
  using BaseGenSubCombination::BaseGenSubCombination;

 protected:
  bool should_yield(const RoleElements& assignment) override;

 private:
  std::set<std::vector<std::string>> yielded_;
};

class GenSubCombinationStatic final : public BaseGenSubCombination {
 public:
  static constexpr std::string_view name = "static";
  using BaseGenSubCombination::BaseGenSubCombination;

 protected:
  bool should_yield(const RoleElements&) override { return true; }
};

using GenSubCombFactory = std::function<std::unique_ptr<BaseGenSubCombination>(std::vector<ElementPtr>)>;

// GEN_SUB_COMB_CLASS: module mark → generator.
const std::map<std::string, GenSubCombFactory, std::less<>>& gen_sub_comb_class();

}  // namespace velto::contingency
