#pragma once
// Stored violations of one kind read back from the work database, grouped by the regime
// (rm_id, comb_id, action_id) that produced them and, within a regime, by element key. Groups and
// rows keep the order of first appearance; rows are shared between a manager and its copies and
// never change after loading.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "infrastructure/table_DB/breach_tables.h"
#include "infrastructure/table_DB/meta/breach_meta.h"
#include "vocabulary/constants/keys_breach.h"
#include "vocabulary/constants/level_control.h"

namespace velto::breach_in_rm {

using RegimeKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // rm_id, comb_id, action_id
using CombKey = std::pair<std::int64_t, std::int64_t>;                   // rm_id, comb_id
using RmIdFilter = std::optional<std::set<std::int64_t>>;

// Element key → row, in order of first appearance.
template <class Row>
using MetaGroup = std::vector<std::pair<std::string, std::shared_ptr<const Row>>>;

// The kind-independent part: what the note and the drawing export walk without knowing the row type.
class AnyManagerMeta {
 public:
  struct Group {
    RegimeKey ids;
    MetaGroup<BaseBreachMeta> rows;
  };

  explicit AnyManagerMeta(KeysBreach id) : id_(id) {}
  virtual ~AnyManagerMeta() = default;

  KeysBreach id() const { return id_; }

  // Stores the row under the key in the regime's group; a known key in that group is replaced in
  // place. ValueError "s_key не может быть пустым" for an empty key.
  void add_meta(const std::string& s_key, std::shared_ptr<const BaseBreachMeta> meta, std::int64_t rm_id,
                std::int64_t comb_id, std::int64_t action_id);

  // The groups, regime by regime, then element key and row.
  const std::vector<Group>& meta_dict() const { return groups_; }
  // A copy of the regime's group; empty when it has no rows.
  MetaGroup<BaseBreachMeta> get_meta_by_ids(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) const;
  std::set<RegimeKey> get_all_ids_keys() const;
  std::set<CombKey> get_usage_keys_comb_id() const;

  // Adds the rows of the stored table (nothing when it is absent or empty), only those of the given
  // models when a filter is given. Rows without three integer ids or without an element key are skipped.
  // With `violations_only` the rows that are no violation at their situation's level are never read
  // into memory (the current and power tables store every loaded element).
  void load_from_table(const TableClassRef& table_class, const BreachMetaClass& meta_class,
                       const RmIdFilter& filtered_rm_ids = std::nullopt, bool violations_only = false);

  explicit operator bool() const { return !groups_.empty(); }

  // The groups of `source` whose (rm_id, comb_id) is in key_srs, added here with the same rows.
  void copy_groups_for_key(const AnyManagerMeta& source, const std::set<CombKey>& key_srs);
  // The rows of `source` that are violations at the level, added here; a group without one is left out.
  void copy_violations(const AnyManagerMeta& source, CalcNameDTN level);

 private:
  struct KeyHash {
    std::size_t operator()(const RegimeKey& key) const noexcept;
  };

  KeysBreach id_;
  std::vector<Group> groups_;
  std::unordered_map<RegimeKey, std::size_t, KeyHash> group_of_;
};

// A manager of the violations of kind M (one of the row models of breach_meta.h).
template <class M>
class BaseManagerMeta : public AnyManagerMeta {
 public:
  BaseManagerMeta() : AnyManagerMeta(*enum_find_name<KeysBreach>(M::breach_id)) {}

  // The regime's group with its rows as M.
  MetaGroup<M> get_typed_meta_by_ids(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id) const {
    MetaGroup<M> out;
    for (auto& [key, row] : get_meta_by_ids(rm_id, comb_id, action_id))
      out.emplace_back(key, std::static_pointer_cast<const M>(row));
    return out;
  }
};

// A new manager of the same kind holding only the groups whose (rm_id, comb_id) is in key_srs.
template <class Manager>
Manager create_manager_for_key(const Manager& manager, const std::set<CombKey>& key_srs) {
  Manager out;
  out.copy_groups_for_key(manager, key_srs);
  return out;
}

class ManagerMetaOverloadsI final : public BaseManagerMeta<HighIMeta> {};
class ManagerMetaOverloadsU final : public BaseManagerMeta<HighUMeta> {};
class ManagerMetaLowU final : public BaseManagerMeta<LowUMeta> {};
class ManagerMetaOverloadsS final : public BaseManagerMeta<HighSMeta> {};
class ManagerMetaOverloadsSection final : public BaseManagerMeta<HighSectionMeta> {};
class ManagerMetaNotModeled final : public BaseManagerMeta<NotModeledMeta> {};

}  // namespace velto::breach_in_rm
