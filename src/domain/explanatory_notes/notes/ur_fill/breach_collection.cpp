/*
 * Stores breaches in three nested levels: by the pair rm_id and comb_id, then by action id, then
 * by breach kind and element key. An add call passes down through the levels and creates whatever
 * is missing on the way, while the const lookups create nothing and return null for an unknown id.
 * Counts are summed anew from the lowest level at each call. Lists and groups hold pointers to the
 * stored entries, so they must not outlive the collection.
 */
#include "domain/explanatory_notes/notes/ur_fill/breach_collection.h"

#include <algorithm>

#include "core/text/strings.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {
namespace {

// Outer blanks go first, then points at both ends, so " .Name. " becomes "Name". Without metadata,
// or when nothing is left, the ids form the name, such as "rm_3_comb_7".
std::string group_name(const manager_info_calculate::ManagerAllInfo& mg_info, const BreachCollection& entry) {
  if (const auto meta = mg_info.get_combination_meta(entry.rm_id, entry.comb_id)) {
    std::string_view name = text::strip(meta->name_srs);
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (!name.empty()) return std::string(name);
  }
  return "rm_" + std::to_string(entry.rm_id) + "_comb_" + std::to_string(entry.comb_id);
}

}  // namespace

// Finds the map of a kind or appends a new one, so kinds keep the order of their first use. The
// returned reference is to the stored pointer itself, which lets add_breach_dict replace it.
SharedBreachElementMap& BreachActionCollection::kind_map(KeysBreach breach_type) {
  const auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& kind) { return kind.first == breach_type; });
  if (found != kinds_.end()) return found->second;
  return kinds_.emplace_back(breach_type, std::make_shared<BreachElementMap>()).second;
}

void BreachActionCollection::add_breach(KeysBreach breach_type, const std::string& element_key,
                                        std::shared_ptr<const BaseBreachMeta> meta) {
  SharedBreachElementMap& map = kind_map(breach_type);
  // The stored pointer can be null after add_breach_dict was given a null map, so a fresh map is
  // made before it is used.
  if (!map) map = std::make_shared<BreachElementMap>();
  // A repeated element key gets the new meta in its old place, so neither the order nor the count
  // changes.
  const auto found = std::find_if(map->begin(), map->end(), [&](const auto& entry) { return entry.first == element_key; });
  if (found != map->end()) found->second = std::move(meta);
  else map->emplace_back(element_key, std::move(meta));
}

// Replaces whatever the kind held; nothing is merged. The map is shared with whoever else holds
// it, so a later add_breach for this kind shows up there too.
void BreachActionCollection::add_breach_dict(KeysBreach breach_type, SharedBreachElementMap meta_dict) {
  kind_map(breach_type) = std::move(meta_dict);
}

// Includes kinds whose map is null or empty; has_breach_type is stricter and reports those as
// absent.
std::vector<KeysBreach> BreachActionCollection::get_breach_type_keys() const {
  std::vector<KeysBreach> keys;
  for (const auto& kind : kinds_) keys.push_back(kind.first);
  return keys;
}

bool BreachActionCollection::has_breach_type(KeysBreach breach_type) const {
  return std::any_of(kinds_.begin(), kinds_.end(), [&](const auto& kind) {
    return kind.first == breach_type && kind.second && !kind.second->empty();
  });
}

std::size_t BreachActionCollection::get_breach_count() const {
  std::size_t count = 0;
  for (const auto& kind : kinds_) count += kind.second ? kind.second->size() : 0;
  return count;
}

// The id appears twice because the first is the key and the second the constructor argument. An
// existing entry is left as it is.
BreachActionCollection& BreachCollection::action(std::int64_t action_id) {
  return actions_.try_emplace(action_id, action_id).first->second;
}

void BreachCollection::add_breach(std::int64_t action_id, KeysBreach breach_type, const std::string& element_key,
                                  std::shared_ptr<const BaseBreachMeta> meta) {
  action(action_id).add_breach(breach_type, element_key, std::move(meta));
}

void BreachCollection::add_breach_dict(std::int64_t action_id, KeysBreach breach_type, SharedBreachElementMap meta_dict) {
  action(action_id).add_breach_dict(breach_type, std::move(meta_dict));
}

const BreachActionCollection* BreachCollection::get_action(std::int64_t action_id) const {
  const auto found = actions_.find(action_id);
  return found == actions_.end() ? nullptr : &found->second;
}

std::vector<const BreachActionCollection*> BreachCollection::get_all_actions() const {
  std::vector<const BreachActionCollection*> all;
  for (const auto& [id, entry] : actions_) all.push_back(&entry);
  return all;
}

std::vector<std::int64_t> BreachCollection::get_action_ids() const {
  std::vector<std::int64_t> ids;
  for (const auto& [id, entry] : actions_) ids.push_back(id);
  return ids;
}

std::size_t BreachCollection::get_breach_count() const {
  std::size_t count = 0;
  for (const auto& [id, entry] : actions_) count += entry.get_breach_count();
  return count;
}

// Gets or creates the entry; the pair is the key, and the two ids after it build the new entry
// only when the key is absent.
BreachCollection& BreachesCollection::combination(std::int64_t rm_id, std::int64_t comb_id) {
  return combinations_.try_emplace({rm_id, comb_id}, rm_id, comb_id).first->second;
}

void BreachesCollection::add_breach(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id,
                                    KeysBreach breach_type, const std::string& element_key,
                                    std::shared_ptr<const BaseBreachMeta> meta) {
  combination(rm_id, comb_id).add_breach(action_id, breach_type, element_key, std::move(meta));
}

void BreachesCollection::add_breach_dict(std::int64_t rm_id, std::int64_t comb_id, std::int64_t action_id,
                                         KeysBreach breach_type, SharedBreachElementMap meta_dict) {
  combination(rm_id, comb_id).add_breach_dict(action_id, breach_type, std::move(meta_dict));
}

const BreachCollection* BreachesCollection::get_combination(std::int64_t rm_id, std::int64_t comb_id) const {
  const auto found = combinations_.find({rm_id, comb_id});
  return found == combinations_.end() ? nullptr : &found->second;
}

BreachesCollection::Entries BreachesCollection::get_all_combinations() const {
  Entries all;
  for (const auto& [key, entry] : combinations_) all.push_back(&entry);
  return all;
}

// Each combination falls into exactly one group, and the groups come out in ascending rm_id.
std::map<std::int64_t, BreachesCollection::Entries> BreachesCollection::get_grouped_by_rm() const {
  std::map<std::int64_t, Entries> groups;
  for (const auto& [key, entry] : combinations_) groups[key.first].push_back(&entry);
  return groups;
}

// Joins entries of different rm_id that share a comb_id: the keys (1, 5) and (2, 5) both land in
// group 5.
std::map<std::int64_t, BreachesCollection::Entries> BreachesCollection::get_grouped_by_comb() const {
  std::map<std::int64_t, Entries> groups;
  for (const auto& [key, entry] : combinations_) groups[key.second].push_back(&entry);
  return groups;
}

// A list searched by name, not a map, so groups keep the order in which their names first occur.
// Entries from different rm_id or comb_id meet in one group when their cleaned names are equal.
std::vector<std::pair<std::string, BreachesCollection::Entries>> BreachesCollection::get_grouped_by_srs_name(
    const manager_info_calculate::ManagerAllInfo& mg_info) const {
  std::vector<std::pair<std::string, Entries>> groups;
  for (const auto& [key, entry] : combinations_) {
    const std::string name = group_name(mg_info, entry);
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == name; });
    if (found == groups.end()) groups.emplace_back(name, Entries{&entry});
    else found->second.push_back(&entry);
  }
  return groups;
}

std::size_t BreachesCollection::get_total_breach_count() const {
  std::size_t count = 0;
  for (const auto& [key, entry] : combinations_) count += entry.get_breach_count();
  return count;
}

}  // namespace velto::notes
