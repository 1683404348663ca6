/*
 * Turns one element set into role assignments and hands the allowed ones to a callback. For each
 * position of the disabled element, roles are written into the shared elements, the assignment is
 * checked against tags, node voltage and schemes, the current schemes are set, and the subclass
 * decides whether the result is passed on. Since the next position overwrites the same elements,
 * an assignment is valid only until the callback returns.
 */
#include "domain/with_disable/gen_sub_combination.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/strings.h"

namespace velto::contingency {
namespace {

const auto& gen_sub_combination_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.gen_sub_combination");
  return log;
}

// Nodes of this voltage and below take part in two- and three-element situations only in repair,
// and only with their repair_consider flag.
constexpr double LOW_VOLTAGE_KV = 300.0;

// REPAIR and REPAIR2 both count as repair.
bool is_repair(KeyNameElementComb role) { return role != KeyNameElementComb::DISABLE; }

// Only a list whose single entry is "-" forbids a role; a missing list or one with further entries
// does not.
bool is_dash(const SchemeList& scheme) {
  return scheme && scheme->size() == 1 && text::strip(scheme->front()) == "-";
}

}  // namespace

std::vector<std::size_t> BaseGenSubCombination::disable_positions(std::string_view type_srs) {
  if (type_srs == "О") return {0};
  if (type_srs == "РО") return {0, 1};
  if (type_srs == "РРО") return {0, 1, 2};
  return {};
}

// The element count may be smaller than the list, in which case only the first roles are used:
// position 1 with two elements gives REPAIR, DISABLE.
std::vector<KeyNameElementComb> BaseGenSubCombination::roles_by_position(std::optional<std::size_t> disable_position) {
  using K = KeyNameElementComb;
  if (!disable_position) return {K::REPAIR, K::REPAIR2};
  switch (*disable_position) {
    case 0: return {K::DISABLE, K::REPAIR, K::REPAIR2};
    case 1: return {K::REPAIR, K::DISABLE, K::REPAIR2};
    default: return {K::REPAIR, K::REPAIR2, K::DISABLE};
  }
}

void BaseGenSubCombination::gen_sub_comb(std::string_view type_srs, const VisitAssignment& visit) {
  const auto positions = disable_positions(type_srs);
  // Types without a disabled element get a single attempt in which all elements are under repair.
  if (positions.empty()) {
    try_position(type_srs, std::nullopt, visit);
    return;
  }
  for (const std::size_t position : positions) try_position(type_srs, position, visit);
}

void BaseGenSubCombination::try_position(std::string_view type_srs, std::optional<std::size_t> disable_position,
                                         const VisitAssignment& visit) {
  if (!tags_allow(disable_position)) return;
  const auto roles = roles_by_position(disable_position);
  // Guards the indexing of roles below: three elements cannot be placed when only the two repair
  // roles exist.
  if (elements_.size() > roles.size()) return;
  RoleElements assignment;
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    elements_[i]->key_name_element_comb = roles[i];
    assignment.emplace_back(roles[i], elements_[i]);
  }
  if (!low_voltage_allows(assignment) || !schemes_allow(type_srs, assignment)) return;
  // The order matters: the shared double-repair numbers must be in place before
  // init_current_scheme picks the scheme of each role, and should_yield compares the schemes that
  // result.
  set_double_repair_scheme(assignment);
  for (const auto& element : elements_) element->init_current_scheme();
  if (!should_yield(assignment)) return;
  visit(std::make_unique<ManagerCommutator>(std::move(assignment)));
}

// A D tag fits only the disabled position, while R and R2 fit any other and are not told apart
// here. For "РО" with a D element first, position 0 passes and position 1 is logged and refused.
bool BaseGenSubCombination::tags_allow(std::optional<std::size_t> disable_position) const {
  for (std::size_t i = 0; i < elements_.size(); ++i) {
    const auto tag = elements_[i]->tag_role();
    if (!tag) continue;
    if (!disable_position) {
      if (*tag == KeyNameElementComb::DISABLE) {
        VLOG_ERROR(gen_sub_combination_logger(),
                   "В комбинации есть элемент с тегом D, который не может быть ремонтируемым. Пропуск комбинации {}",
                   elements_text());
        return false;
      }
      continue;
    }
    if (*tag == KeyNameElementComb::DISABLE && i != *disable_position) {
      VLOG_ERROR(gen_sub_combination_logger(),
                 "В комбинации есть элемент с тегом D, который не может быть отключаемым. Пропуск комбинации {}",
                 elements_text());
      return false;
    }
    if (*tag != KeyNameElementComb::DISABLE && i == *disable_position) {
      VLOG_ERROR(gen_sub_combination_logger(),
                 "В комбинации есть элемент с тегом R или R2, который не может быть отключаемым. Пропуск комбинации {}",
                 elements_text());
      return false;
    }
  }
  return true;
}

// Single-element situations are not restricted. In a pair, a 220 kV node is refused as the
// disabled element and accepted under repair only with its flag, while a 330 kV node passes in
// either role. A node without a known voltage passes too, and exactly 300 kV counts as low.
bool BaseGenSubCombination::low_voltage_allows(const RoleElements& assignment) const {
  if (assignment.size() < 2) return true;
  for (const auto& [role, element] : assignment) {
    if (element->not_action() || element->table() != std::optional<std::string>("node")) continue;
    const auto* node = dynamic_cast<const ElementCombinations*>(element.get());
    if (!node || !node->uhom || *node->uhom > LOW_VOLTAGE_KV) continue;
    if (!is_repair(role) || !node->node_repair_consider) return false;
  }
  return true;
}

bool BaseGenSubCombination::schemes_allow(std::string_view type_srs, const RoleElements& assignment) const {
  const bool double_repair = type_srs == "РР" || type_srs == "РРО";
  for (const auto& [role, element] : assignment) {
    if (element->not_action()) continue;
    std::string_view field;
    std::string_view ending;
    if (!is_repair(role)) {
      if (is_dash(element->disable_scheme)) field = "disable_scheme", ending = ", но назначен как отключаемый";
    } else if (double_repair && is_dash(element->double_repair_scheme)) {
      field = "double_repair_scheme", ending = ", но назначен как ремонтируемый в двойном ремонте";
    } else if (is_dash(element->repair_scheme)) {
      field = "repair_scheme", ending = ", но назначен как ремонтируемый";
    }
    if (field.empty()) continue;
    VLOG_INFO(gen_sub_combination_logger(), "Комбинация пропущена: элемент {} имеет {}=\"-\"{}", element->to_string(), field, ending);
    return false;
  }
  return true;
}

std::string BaseGenSubCombination::elements_text() const {
  std::vector<std::string> texts;
  for (const auto& element : elements_) texts.push_back(element->to_string());
  return "[" + text::join(texts, ", ") + "]";
}

// Sorting makes the comparison independent of which element brought which action: "2", "1" and
// "1", "2" are the same set, though repeated numbers still count. Assignments without actions
// share the empty list, so only the first of them is yielded. The memory lasts as long as the
// generator, so a new element set needs a new one.
bool GenSubCombinationCalc::should_yield(const RoleElements& assignment) {
  std::vector<std::string> actions;
  for (const auto& [role, element] : assignment)
    if (const auto scheme = element->current_scheme()) actions.insert(actions.end(), scheme->begin(), scheme->end());
  std::sort(actions.begin(), actions.end());
  return yielded_.insert(std::move(actions)).second;
}

// The transparent comparator allows a lookup by string_view without building a string.
const std::map<std::string, GenSubCombFactory, std::less<>>& gen_sub_comb_class() {
  static const std::map<std::string, GenSubCombFactory, std::less<>> registry{
      {std::string(GenSubCombinationCalc::name),
       [](std::vector<ElementPtr> elements) { return std::make_unique<GenSubCombinationCalc>(std::move(elements)); }},
      {std::string(GenSubCombinationStatic::name),
       [](std::vector<ElementPtr> elements) { return std::make_unique<GenSubCombinationStatic>(std::move(elements)); }},
  };
  return registry;
}

}  // namespace velto::contingency
