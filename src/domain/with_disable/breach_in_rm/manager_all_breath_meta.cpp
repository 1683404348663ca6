/*
 * Treats the six typed managers as one store by looping over the array that _managers_by_id()
 * builds. Loading maps each table name to a kind and sends the table to that kind's manager;
 * queries ask the managers in turn and join their answers. The filtering functions start from an
 * empty store and fill each manager from its counterpart, so the source stays unchanged while the
 * rows are shared.
 */
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/enum/enum.h"
#include "core/error/error.h"

namespace velto::breach_in_rm {

ManagerAllBreathMeta::ManagersById ManagerAllBreathMeta::_managers_by_id() const {
  // The pointers refer to this object's own members, so the array must not outlive the object.
  // Building it on each call keeps a copied store from pointing into the original.
  return {{{KeysBreach::HIGH_I, &manager_i},
           {KeysBreach::HIGH_U, &manager_high_u},
           {KeysBreach::LOW_U, &manager_low_u},
           {KeysBreach::HIGH_S, &manager_s},
           {KeysBreach::HIGH_SECTION, &manager_section},
           {KeysBreach::NOT_MODELED, &manager_not_modeled}}};
}

const AnyManagerMeta* ManagerAllBreathMeta::find_manager(KeysBreach kind) const {
  for (const auto& [id, manager] : _managers_by_id())
    if (id == kind) return manager;
  return nullptr;
}

AnyManagerMeta* ManagerAllBreathMeta::find_manager(KeysBreach kind) {
  // as_const selects the const overload; without it this function would call itself endlessly.
  // Casting const away is valid because the manager is a member of this non-const object.
  return const_cast<AnyManagerMeta*>(std::as_const(*this).find_manager(kind));
}

void ManagerAllBreathMeta::load_from_db(const std::optional<std::vector<KeysBreach>>& table_types,
                                        const RmIdFilter& filtered_rm_ids, bool violations_only) {
  for (const auto& [name, table_class] : BREACH_TABLES()) {
    const auto kind = enum_find_name<KeysBreach>(name);
    if (!kind) continue;
    // No list means every kind, whereas a list that is present but empty loads nothing.
    if (table_types && std::find(table_types->begin(), table_types->end(), *kind) == table_types->end()) continue;
    const BreachMetaClass* meta_class = BREACH_TO_META_CLASS().find(name);
    AnyManagerMeta* manager = find_manager(*kind);
    if (!meta_class || !manager) continue;
    manager->load_from_table(table_class, *meta_class, filtered_rm_ids, violations_only);
  }
}

const AnyManagerMeta& ManagerAllBreathMeta::get_manager(KeysBreach kind) const {
  if (const AnyManagerMeta* manager = find_manager(kind)) return *manager;
  throw KeyError("Менеджер для " + std::string(enum_name(kind)) + " не найден");
}

bool ManagerAllBreathMeta::contains(KeysBreach kind) const {
  return find_manager(kind) != nullptr;
}

ManagerAllBreathMeta::operator bool() const {
  const auto managers = _managers_by_id();
  return std::any_of(managers.begin(), managers.end(), [](const auto& item) { return bool(*item.second); });
}

std::vector<std::pair<KeysBreach, MetaGroup<BaseBreachMeta>>> ManagerAllBreathMeta::get_meta_by_ids(
    std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) const {
  std::vector<std::pair<KeysBreach, MetaGroup<BaseBreachMeta>>> out;
  for (const auto& [kind, manager] : _managers_by_id()) {
    auto group = manager->get_meta_by_ids(rm_id, comb_id, action_id);
    // Kinds without rows are left out, so a caller must look a kind up and not index by position.
    if (!group.empty()) out.emplace_back(kind, std::move(group));
  }
  return out;
}

std::set<CombKey> ManagerAllBreathMeta::get_usage_keys_comb_id() const {
  std::set<CombKey> keys;
  // merge takes over the keys not yet present; duplicates stay in the temporary set and vanish
  // with it.
  for (const auto& [kind, manager] : _managers_by_id()) keys.merge(manager->get_usage_keys_comb_id());
  return keys;
}

ManagerAllBreathMeta ManagerAllBreathMeta::violations_only(CalcNameDTN level) const {
  ManagerAllBreathMeta out;
  // The kind comes from the same array that find_manager searches, so the pointer is never null
  // here.
  for (const auto& [kind, source] : _managers_by_id()) out.find_manager(kind)->copy_violations(*source, level);
  return out;
}

ManagerAllBreathMeta ManagerAllBreathMeta::create_manager_for_key(const ManagerAllBreathMeta& mg_self,
                                                                  const std::set<CombKey>& key_srs,
                                                                  const std::set<KeysBreach>& exclude_breach_types) {
  ManagerAllBreathMeta out;
  for (const auto& [kind, source] : mg_self._managers_by_id())
    if (!exclude_breach_types.count(kind)) out.find_manager(kind)->copy_groups_for_key(*source, key_srs);
  return out;
}

}  // namespace velto::breach_in_rm
