/*
 * Collects breach rows in groups keyed by the ids of model, combination and action. Rows come from
 * a database table or from another manager, and both ways end in add_meta, which alone creates
 * groups and settles duplicate keys. groups_ keeps the order in which the ids first appeared, and
 * group_of_ maps the ids to a position in it, so the two must change together.
 */
#include "domain/with_disable/breach_in_rm/base_manager_meta.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/with_disable/violations/stored_violation_rows.h"
#include "domain/with_disable/violations/violation_row.h"

namespace velto::breach_in_rm {
namespace {

// A stored id as an integer; none when it is empty or no whole number.
std::optional<std::int64_t> stored_id(const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  // 5.0 becomes 5; 5.5 and NaN fail the comparison and end as no id.
  if (const auto* d = std::get_if<double>(&value); d && std::floor(*d) == *d) return text::round_to_whole(*d);
  if (const auto* s = std::get_if<std::string>(&value)) return text::try_parse_int(text::strip(*s));
  return std::nullopt;
}

std::string trimmed(const std::optional<std::string>& text) {
  return text ? std::string(text::strip(*text)) : std::string();
}

}  // namespace

std::size_t AnyManagerMeta::KeyHash::operator()(const RegimeKey& key) const noexcept {
  const auto [rm, comb, action] = key;
  std::size_t hash = std::hash<std::int64_t>{}(rm);
  // Multiplying before each XOR makes the position of an id count, so that (1, 2, 3) and (3, 2, 1)
  // do not collide by design.
  hash = hash * 1000003u ^ std::hash<std::int64_t>{}(comb);
  return hash * 1000003u ^ std::hash<std::int64_t>{}(action);
}

void AnyManagerMeta::add_meta(const std::string& s_key, std::shared_ptr<const BaseBreachMeta> meta, std::int64_t rm_id,
                              std::int64_t comb_id, std::int64_t action_id) {
  if (s_key.empty()) throw ValueError("s_key не может быть пустым");
  const RegimeKey ids{rm_id, comb_id, action_id};
  // The size before the push is the index the new group will get. For known ids try_emplace
  // changes nothing and the slot points to the existing group.
  auto [slot, inserted] = group_of_.try_emplace(ids, groups_.size());
  if (inserted) groups_.push_back(Group{ids, {}});
  auto& rows = groups_[slot->second].rows;
  // A repeated key replaces the row in place: the last one wins but keeps the position of the
  // first. The scan is linear in the size of the group.
  for (auto& [key, row] : rows)
    if (key == s_key) {
      row = std::move(meta);
      return;
    }
  rows.emplace_back(s_key, std::move(meta));
}

MetaGroup<BaseBreachMeta> AnyManagerMeta::get_meta_by_ids(std::int64_t rm_id, std::int64_t comb_id,
                                                          std::int64_t action_id) const {
  const auto found = group_of_.find(RegimeKey{rm_id, comb_id, action_id});
  if (found == group_of_.end()) return {};
  // The caller gets its own list, but its pointers share the rows with this manager.
  return groups_[found->second].rows;
}

std::set<RegimeKey> AnyManagerMeta::get_all_ids_keys() const {
  std::set<RegimeKey> keys;
  for (const Group& group : groups_) keys.insert(group.ids);
  return keys;
}

std::set<CombKey> AnyManagerMeta::get_usage_keys_comb_id() const {
  std::set<CombKey> keys;
  // Groups that differ just by action collapse: (1, 4, 0) and (1, 4, 2) both give (1, 4).
  for (const Group& group : groups_) keys.emplace(std::get<0>(group.ids), std::get<1>(group.ids));
  return keys;
}

void AnyManagerMeta::load_from_table(const TableClassRef& table_class, const BreachMetaClass& meta_class,
                                     const RmIdFilter& filtered_rm_ids, bool violations_only) {
  const TableDB table = table_class.table();
  if (!table.availability()) return;
  const DataTable df = violations_only ? stored_violation_rows(id_, table.name()) : table.get_df();
  const auto column = [&](std::string_view title) { return df.find(column_key(title)); };
  const auto rm_column = column(KeyModel::rm_id);
  const auto comb_column = column(KeyComb::comb_id);
  const auto action_column = column(KeyAction::action_id);
  // Without all three id columns no row could be assigned to a group, so nothing is loaded.
  if (!rm_column || !comb_column || !action_column) return;
  const bool not_modeled = id_ == KeysBreach::NOT_MODELED;
  for (const RowView row : df) {
    const auto rm_id = stored_id(row[*rm_column]);
    // Under a filter a row with an unreadable model id is dropped as well.
    if (filtered_rm_ids && (!rm_id || !filtered_rm_ids->count(*rm_id))) continue;
    const auto comb_id = stored_id(row[*comb_column]);
    const auto action_id = stored_id(row[*action_column]);
    std::string key;
    if (not_modeled) {
      key = trimmed(breach_meta_detail::text(row, kTitleControlledElements, false));
      // A row without the element text gets a key from its ids, such as "3.12.1", provided none of
      // them is 0.
      if (key.empty() && rm_id && comb_id && action_id && *rm_id && *comb_id && *action_id)
        key = std::to_string(*rm_id) + "." + std::to_string(*comb_id) + "." + std::to_string(*action_id);
    } else {
      key = trimmed(breach_meta_detail::text(row, KeyTableHighIDB::s_key, true));
    }
    // Here an id of 0 is accepted, as long as the row has a key; a missing id is not.
    if (key.empty() || !rm_id || !comb_id || !action_id) continue;
    add_meta(key, std::shared_ptr<const BaseBreachMeta>(meta_class.from_mapping(row)), *rm_id, *comb_id, *action_id);
  }
}

void AnyManagerMeta::copy_groups_for_key(const AnyManagerMeta& source, const std::set<CombKey>& key_srs) {
  // An empty set means copy nothing, not copy without a filter.
  if (key_srs.empty()) return;
  for (const Group& group : source.groups_) {
    const auto [rm, comb, action] = group.ids;
    // The action is not part of the test, so a listed combination brings its groups for all
    // actions. The row objects are shared with the source, not cloned.
    if (!key_srs.count(CombKey{rm, comb})) continue;
    for (const auto& [key, row] : group.rows) add_meta(key, row, rm, comb, action);
  }
}

}  // namespace velto::breach_in_rm

namespace velto::breach_in_rm {

void AnyManagerMeta::copy_violations(const AnyManagerMeta& source, CalcNameDTN level) {
  for (const Group& group : source.groups_) {
    const auto [rm, comb, action] = group.ids;
    for (const auto& [key, row] : group.rows)
      if (contingency::is_violation_row(*row, level)) add_meta(key, row, rm, comb, action);
  }
}

}  // namespace velto::breach_in_rm
