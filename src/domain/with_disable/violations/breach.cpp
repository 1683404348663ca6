/*
 * Collects the violations of one regime in the order they were first added and joins their texts.
 * search_violation makes a fresh object for each switched-on kind, lets it search and passes it to
 * add, which drops those that found nothing; add_not_modeled goes the same way for a regime that
 * did not converge. The switches are one map for the whole process, so set them before the search
 * they are to affect.
 */
#include "domain/with_disable/violations/breach.h"

#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/violations/violation_kinds.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto {
namespace {

bool switched_on(const std::string& name) {
  const auto& flags = Breach::settings();
  const auto it = flags.find(name);
  return it != flags.end() && it->second;
}

}  // namespace

std::map<std::string, bool>& Breach::settings() {
  static std::map<std::string, bool> flags{{"NOT_MODELED", true}, {"HIGH_S", true}, {"HIGH_I", true},
                                           {"LOW_U", true},       {"HIGH_U", true}, {"HIGH_SECTION", true}};
  return flags;
}

// Overwrites only the names the user settings give; other switches keep their present state.
void Breach::set_settings_from_user() {
  for (const auto& [name, flag] : USER.calc.get_dict_fix_parameters()) settings()[name] = flag;
}

void Breach::search_violation(const contingency::ContingencyModel& model,
                              const contingency::ManagerCombination& mg_comb) {
  const CalcNameDTN level = mg_comb.level_control().i;
  for (const auto& [name, make] : contingency::set_class_violation()) {
    if (!switched_on(name)) continue;
    auto violation = make();
    violation->type_srs = mg_comb.type_srs();
    violation->add(model, level);
    add(std::move(violation));
  }
}

void Breach::add_not_modeled() {
  if (!switched_on("NOT_MODELED")) return;
  auto violation = std::make_unique<contingency::NotModeled>();
  violation->add();
  add(std::move(violation));
}

// Takes ownership, and a violation that is not kept is destroyed here. A replacement stays at the
// place of the earlier entry, so the order of the texts does not change.
void Breach::add(std::unique_ptr<contingency::BaseViolation> violation) {
  if (!violation || !violation->exist) return;
  for (auto& [name, kept] : violations_)
    if (name == violation->name) {
      kept = std::move(violation);
      return;
    }
  const std::string name = violation->name;
  violations_.emplace_back(name, std::move(violation));
}

bool Breach::has_violation() const {
  for (const auto& [name, violation] : violations_)
    if (violation->has_violation()) return true;
  return false;
}

// After a text has been built, kinds added later do not enter it, so call this after the last add.
std::string Breach::in_str() const {
  if (str_violation_.empty() && !violations_.empty()) {
    for (const auto& [name, violation] : violations_) {
      const std::string text = violation->in_str();
      if (text.empty()) continue;
      if (!str_violation_.empty()) str_violation_ += " ";
      str_violation_ += text;
    }
  }
  return str_violation_;
}

}  // namespace velto
