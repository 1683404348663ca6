/*
 * Holds the elements of one combination by role and ties them to the name format of their role
 * set. The constructor sorts the roles and uses them as the key for the format, so an existing
 * object has distinct roles and a name object. Passes over the elements follow insertion order,
 * while access by number follows the sorted roles. Names become available after create_name() has
 * taken the element names from the model.
 */
#include "domain/with_disable/manager_commutator.h"

#include <algorithm>

#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/text/strings.h"

namespace velto::contingency {

namespace {

std::string roles_text(const RoleSet& roles) {
  std::vector<std::string> texts;
  for (const auto role : roles) texts.emplace_back(enum_value(role));
  return text::join(texts, ", ");
}

}  // namespace

bool has_name_format(RoleSet roles) {
  // The formats are keyed by sorted role sets, so the by-value copy is sorted and the caller's
  // order does not matter.
  std::sort(roles.begin(), roles.end());
  return all_name_class().contains(roles);
}

ManagerCommutator::ManagerCommutator(RoleElements elements) : elements_(std::move(elements)) {
  for (const auto& [role, element] : elements_) sorted_roles_.push_back(role);
  std::sort(sorted_roles_.begin(), sorted_roles_.end());
  // Sorting has put equal roles side by side, so comparing neighbours is enough: roles given as A,
  // B, A become A, A, B and are refused.
  if (std::adjacent_find(sorted_roles_.begin(), sorted_roles_.end()) != sorted_roles_.end())
    throw KeyError("Роль элемента повторяется в сочетании: " + roles_text(sorted_roles_));
  const auto factory = all_name_class().find(sorted_roles_);
  if (factory == all_name_class().end())
    throw KeyError("Нет формата названия сочетания для ролей: " + roles_text(sorted_roles_));
  // The name object is created from this commutator, so it comes last, when the elements and
  // sorted roles are complete.
  name_ = factory->second(*this);
}

// Position 0 is the lowest role in enum order, which need not be the element inserted first.
BaseElementCombinations& ManagerCommutator::operator[](std::size_t position) const {
  if (position >= sorted_roles_.size()) throw IndexError("Нет элемента с номером " + std::to_string(position));
  return (*this)[sorted_roles_[position]];
}

BaseElementCombinations& ManagerCommutator::operator[](KeyNameElementComb role) const {
  if (auto* element = get_element(role)) return *element;
  throw KeyError(std::string(enum_value(role)));
}

BaseElementCombinations* ManagerCommutator::get_element(KeyNameElementComb role) const {
  for (const auto& [r, element] : elements_)
    if (r == role) return element.get();
  return nullptr;
}

std::vector<CombinationElement> ManagerCommutator::gen_elements() const {
  std::vector<CombinationElement> out;
  out.reserve(elements_.size());
  for (const auto& [role, element] : elements_) out.push_back({role, *element});
  return out;
}

// True for an empty map as well, because all_of holds when there is nothing to test; callers that
// need at least one branch must also check empty().
bool ManagerCommutator::only_vetv() const {
  return std::all_of(elements_.begin(), elements_.end(),
                     [](const auto& pair) { return pair.second->table() == std::optional<std::string>("vetv"); });
}

bool ManagerCommutator::exist_scheme() const {
  return std::any_of(elements_.begin(), elements_.end(), [](const auto& pair) {
    const auto scheme = pair.second->current_scheme();
    return scheme && !scheme->empty();
  });
}

void ManagerCommutator::create_name(const ContingencyModel& model) {
  // Element names are set before the combination's name is created, so that the name can be put
  // together from them.
  for (const auto& [role, element] : elements_) element->set_dname(model);
  name_->create();
}

std::string ManagerCommutator::to_string() const {
  std::string out;
  for (const auto& [role, element] : elements_) {
    out += enum_value(role);
    if (!element->dname().empty()) out += " " + element->dname();
    // An element without a key still prints its brackets, as "[]". Each part ends in "; ", and the
    // final space is trimmed on return.
    out += " [" + element->s_key().value_or("") + "]; ";
  }
  return std::string(text::rstrip(out));
}

}  // namespace velto::contingency
