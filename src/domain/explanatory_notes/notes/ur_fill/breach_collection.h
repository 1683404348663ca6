#pragma once
// The stored violations of a run regrouped for the note: by combination (model and combination of
// disconnected elements), then by action step, then by violation kind, then by element. An element
// map handed over whole is held, not copied: its records stay those of the read-back manager.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/with_disable/breach_in_rm/base_manager_meta.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

using BreachElementMap = breach_in_rm::MetaGroup<BaseBreachMeta>;
using SharedBreachElementMap = std::shared_ptr<BreachElementMap>;

class BreachActionCollection {
 public:
  explicit BreachActionCollection(std::int64_t action_id) : action_id(action_id) {}

  std::int64_t action_id;

  // Replaces a record already stored under that element key.
  void add_breach(KeysBreach breach_type, const std::string& element_key, std::shared_ptr<const BaseBreachMeta> meta);
  // The map becomes the kind's element map, replacing what the kind held.
  void add_breach_dict(KeysBreach breach_type, SharedBreachElementMap meta_dict);

  // Kinds in first-added order.
  const std::vector<std::pair<KeysBreach, SharedBreachElementMap>>& get_breach_types() const { return kinds_; }
  std::vector<KeysBreach> get_breach_type_keys() const;
  // The kind is present and its map is not empty.
  bool has_breach_type(KeysBreach breach_type) const;
  std::size_t get_breach_count() const;
  bool is_one_breach() const { return get_breach_count() == 1; }
  // A kind with an empty map counts as present.
  bool is_empty() const { return kinds_.empty(); }
  std::size_t size() const { return kinds_.size(); }
  explicit operator bool() const { return !is_empty(); }

 private:
  SharedBreachElementMap& kind_map(KeysBreach breach_type);

  std::vector<std::pair<KeysBreach, SharedBreachElementMap>> kinds_;
};

class BreachCollection {
 public:
  BreachCollection(std::int64_t rm_id, std::int64_t comb_id) : rm_id(rm_id), comb_id(comb_id) {}

  std::int64_t rm_id;
  std::int64_t comb_id;

  void add_breach(std::int64_t action_id, KeysBreach breach_type, const std::string& element_key,
                  std::shared_ptr<const BaseBreachMeta> meta);
  void add_breach_dict(std::int64_t action_id, KeysBreach breach_type, SharedBreachElementMap meta_dict);

  const BreachActionCollection* get_action(std::int64_t action_id) const;
  // Ascending action_id.
  std::vector<const BreachActionCollection*> get_all_actions() const;
  std::vector<std::int64_t> get_action_ids() const;
  std::size_t get_breach_count() const;
  bool is_empty() const { return actions_.empty(); }
  std::size_t size() const { return actions_.size(); }
  explicit operator bool() const { return !is_empty(); }

 private:
  BreachActionCollection& action(std::int64_t action_id);

  std::map<std::int64_t, BreachActionCollection> actions_;
};

class BreachesCollection {
 public:
  using Entries = std::vector<const BreachCollection*>;

  void add_breach(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id, KeysBreach breach_type,
                  const std::string& element_key, std::shared_ptr<const BaseBreachMeta> meta);
  void add_breach_dict(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id, KeysBreach breach_type,
                       SharedBreachElementMap meta_dict);

  const BreachCollection* get_combination(std::int64_t rm_id, std::int64_t comb_id) const;
  // Ascending (rm_id, comb_id).
  Entries get_all_combinations() const;
  // Models ascending, a model's entries in ascending comb_id.
  std::map<std::int64_t, Entries> get_grouped_by_rm() const;
  // Combinations ascending, a combination's entries in ascending rm_id.
  std::map<std::int64_t, Entries> get_grouped_by_comb() const;
  // One physical situation once although models numbered it differently: groups by the stored
  // situation name without outer blanks and full stops ("rm_{rm_id}_comb_{comb_id}" without one),
  // in the order of their first entry.
  std::vector<std::pair<std::string, Entries>> get_grouped_by_srs_name(
      const manager_info_calculate::ManagerAllInfo& mg_info) const;
  std::size_t get_total_breach_count() const;
  bool is_empty() const { return combinations_.empty(); }
  std::size_t size() const { return combinations_.size(); }
  explicit operator bool() const { return !is_empty(); }

 private:
  BreachCollection& combination(std::int64_t rm_id, std::int64_t comb_id);

  std::map<std::pair<std::int64_t, std::int64_t>, BreachCollection> combinations_;
};

}  // namespace velto::notes
