/*
 * Words the names of a combination of disabled and repaired elements and fills the name and key
 * columns of its row. The registry gives a factory for a sorted list of roles, and the object it
 * makes keeps only a pointer to the commutator, which must therefore still exist when create runs.
 * create walks the commutator's elements and asks the class for its format twice, with and without
 * the scheme info.
 */
#include "domain/with_disable/name_combination.h"

#include "core/enum/enum.h"
#include "domain/with_disable/element_combinations.h"
#include "domain/with_disable/manager_commutator.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::contingency {

// The names stay empty until this is called: format is pure in the base class, so the base
// constructor could not use it. The columns are cleared first, so a repeated call does not double
// them.
void BaseNameCombination::create() {
  dict_name.clear();
  for (const auto& [role, element] : commutator_->gen_role_elements()) {
    const RoleColumns columns = role_columns(role);
    dict_name.emplace_back(std::string(columns.name), Value{element->dname_with_scheme()});
    // An element without a key still gets its key column, with an empty value, so each name column
    // is followed by its key column.
    const auto s_key = element->s_key();
    dict_name.emplace_back(std::string(columns.key), s_key ? Value{*s_key} : Value{});
  }
  name = format(true);
  name_short = format(false);
}

std::string BaseNameCombination::element_name(KeyNameElementComb role, bool with_scheme) const {
  const BaseElementCombinations* element = commutator_->get_element(role);
  return element ? element->dname_choice(with_scheme) : std::string();
}

RoleColumns role_columns(KeyNameElementComb role) {
  switch (role) {
    case KeyNameElementComb::DISABLE: return {"АО", "Ключ откл."};
    case KeyNameElementComb::REPAIR: return {"Ремонт", "Ключ рем.1"};
    case KeyNameElementComb::REPAIR2: return {"Ремонт 2", "Ключ рем.2"};
  }
  // A value outside the cases above gets empty column titles.
  return {"", ""};
}

namespace {

class NameNormal final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  // There is no element to name, so the flag is ignored and the full and short names are the same.
  std::string format(bool) const override { return std::string(COMB_NAME_NORMAL); }
};

class NameDisable final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  std::string format(bool s) const override { return "АО " + d(s) + "."; }
};

class NameRepair final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  std::string format(bool s) const override { return "Ремонт " + r(s) + "."; }
};

class NameDisableRepair final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  std::string format(bool s) const override { return "АО " + d(s) + " в схеме ремонта " + r(s) + "."; }
};

class NameRepair2 final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  std::string format(bool s) const override { return "Ремонт " + r(s) + " и " + r2(s) + "."; }
};

class NameDisableRepair2 final : public BaseNameCombination {
  using BaseNameCombination::BaseNameCombination;
  // Elements A, B and C in the three roles give "АО A в схеме ремонта B и C.".
  std::string format(bool s) const override {
    return "АО " + d(s) + " в схеме ремонта " + r(s) + " и " + r2(s) + ".";
  }
};

template <class Name>
NameFactory factory() {
  return [](const ManagerCommutator& commutator) { return std::make_unique<Name>(commutator); };
}

}  // namespace

const std::map<RoleSet, NameFactory>& all_name_class() {
  using K = KeyNameElementComb;
  // The keys are vectors compared in order, so a lookup with {REPAIR, DISABLE} does not match the
  // entry {DISABLE, REPAIR}. REPAIR2 has entries only together with REPAIR.
  static const std::map<RoleSet, NameFactory> registry{
      {{}, factory<NameNormal>()},
      {{K::DISABLE}, factory<NameDisable>()},
      {{K::REPAIR}, factory<NameRepair>()},
      {{K::DISABLE, K::REPAIR}, factory<NameDisableRepair>()},
      {{K::REPAIR, K::REPAIR2}, factory<NameRepair2>()},
      {{K::DISABLE, K::REPAIR, K::REPAIR2}, factory<NameDisableRepair2>()},
  };
  return registry;
}

}  // namespace velto::contingency
