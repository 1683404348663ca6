#pragma once
// The stored violations of a run, one typed manager per kind, read back for the explanatory note
// and the drawing export. `_managers_by_id()` gives the managers in the order the note walks them:
// HIGH_I, HIGH_U, LOW_U, HIGH_S, HIGH_SECTION, NOT_MODELED.

#include <array>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "domain/with_disable/breach_in_rm/base_manager_meta.h"

namespace velto::breach_in_rm {

class ManagerAllBreathMeta {
 public:
  ManagerAllBreathMeta() = default;
  // The managers hold no pointers to each other, so copies are independent containers over the same rows.
  ManagerAllBreathMeta(const ManagerAllBreathMeta&) = default;
  ManagerAllBreathMeta& operator=(const ManagerAllBreathMeta&) = default;
  ManagerAllBreathMeta(ManagerAllBreathMeta&&) = default;
  ManagerAllBreathMeta& operator=(ManagerAllBreathMeta&&) = default;

  ManagerMetaOverloadsI manager_i;
  ManagerMetaOverloadsU manager_high_u;
  ManagerMetaLowU manager_low_u;
  ManagerMetaOverloadsS manager_s;
  ManagerMetaOverloadsSection manager_section;
  ManagerMetaNotModeled manager_not_modeled;

  using ManagersById = std::array<std::pair<KeysBreach, const AnyManagerMeta*>, 6>;
  ManagersById _managers_by_id() const;

  // Adds the stored tables of the given kinds (all when none) of the given models (all when none),
  // in the order of BREACH_TABLES(); with `violations_only` only the rows that are violations.
  void load_from_db(const std::optional<std::vector<KeysBreach>>& table_types = std::nullopt,
                    const RmIdFilter& filtered_rm_ids = std::nullopt, bool violations_only = false);

  // KeyError "Менеджер для {kind} не найден" for a kind without a manager.
  const AnyManagerMeta& get_manager(KeysBreach kind) const;
  const AnyManagerMeta& operator[](KeysBreach kind) const { return get_manager(kind); }
  bool contains(KeysBreach kind) const;
  explicit operator bool() const;

  // Kind → the regime's group, only for the kinds with rows there, in the order of _managers_by_id().
  std::vector<std::pair<KeysBreach, MetaGroup<BaseBreachMeta>>> get_meta_by_ids(std::int64_t rm_id, std::int64_t comb_id,
                                                                                std::int64_t action_id) const;
  std::set<CombKey> get_usage_keys_comb_id() const;

  // Only the rows that are violations at the level: the current and power tables store every loaded
  // element, and a situation none of whose rows is a violation is left out.
  ManagerAllBreathMeta violations_only(CalcNameDTN level) const;

  // The groups of the chosen combinations for every kind not excluded; excluded kinds stay empty.
  static ManagerAllBreathMeta create_manager_for_key(const ManagerAllBreathMeta& mg_self, const std::set<CombKey>& key_srs,
                                                     const std::set<KeysBreach>& exclude_breach_types = {});

 private:
  const AnyManagerMeta* find_manager(KeysBreach kind) const;
  AnyManagerMeta* find_manager(KeysBreach kind);
};

}  // namespace velto::breach_in_rm
