/*
 * Turns the stored rows of one situation back into a combination that can be applied to a model.
 * build_from_dataframe makes an element of each row with a known role and takes the type from the
 * caller or, failing that, from the stored combination of the first row. refresh_indices is a
 * separate step on the finished combination, since it needs a loaded model whose rows may stand at
 * other indices than the stored ones.
 */
#include "domain/with_disable/srs_replay/combination_builder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/log/log.h"
#include "domain/with_disable/contingency_model.h"
#include "infrastructure/rastr/short_key.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto::contingency {
namespace {

const auto& combination_builder_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.srs_replay");
  return log;
}

// The type of the situation of (rm_id, comb_id) in "Combinations"; empty when it is not there.
std::string stored_type(std::int64_t rm_id, std::int64_t comb_id) {
  // A standard exception while the table is read ends as a warning and an empty type, the same
  // answer as for an unknown pair.
  try {
    const DataTable df = CombinationsDB::get_df();
    if (df.row_count() == 0) return {};
    const std::size_t rm = df.position(column_key(KeyModel::rm_id));
    const std::size_t comb = df.position(column_key(KeyComb::comb_id));
    const std::size_t type = df.position(column_key(KeyTableCombinationsDB::type_srs));
    // Empty ids are tested before as_int, so an incomplete row is passed over and not converted.
    // The first matching row ends the search, even when its type is empty.
    for (const RowView row : df)
      if (!is_empty(row[rm]) && !is_empty(row[comb]) && as_int(row[rm]) == rm_id && as_int(row[comb]) == comb_id)
        return is_empty(row[type]) ? std::string() : as_text(row[type]);
  } catch (const std::exception& error) {
    VLOG_WARN(combination_builder_logger(), "Не удалось получить type_srs из Combinations: {}", error.what());
  }
  return {};
}

}  // namespace

// The texts are compared exactly, including case and spaces: "Ремонт 2" is the second repair,
// while "ремонт" gives no role.
std::optional<KeyNameElementComb> CombinationBuilder::role_from_text(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, KeyNameElementComb>, 12> roles{{
      {"Отключение", KeyNameElementComb::DISABLE}, {"О", KeyNameElementComb::DISABLE},
      {"АО", KeyNameElementComb::DISABLE},         {"DISABLE", KeyNameElementComb::DISABLE},
      {"D", KeyNameElementComb::DISABLE},          {"Ремонт", KeyNameElementComb::REPAIR},
      {"Р", KeyNameElementComb::REPAIR},           {"REPAIR", KeyNameElementComb::REPAIR},
      {"R", KeyNameElementComb::REPAIR},           {"Ремонт 2", KeyNameElementComb::REPAIR2},
      {"Р2", KeyNameElementComb::REPAIR2},         {"REPAIR2", KeyNameElementComb::REPAIR2},
  }};
  // This spelling is answered ahead of the table, which has no entry for it. The table has a fixed
  // size, so adding a spelling there means raising the count as well.
  if (text == "R2") return KeyNameElementComb::REPAIR2;
  for (const auto& [stored, role] : roles)
    if (stored == text) return role;
  return std::nullopt;
}

std::unique_ptr<ManagerCombination> CombinationBuilder::build_from_dataframe(const DataTable& rows,
                                                                            const std::string& type_srs) {
  std::string type = type_srs;
  // The rows are taken to belong to one situation, so the ids of the first are enough to find the
  // type. With neither a type nor rows it stays empty.
  if (type.empty() && rows.row_count() > 0) {
    const SRSChangeMeta first = SRSChangeMeta::from_mapping(rows.row(0));
    type = stored_type(first.rm_id, first.comb_id);
  }
  RoleElements elements;
  for (const RowView row : rows) {
    const SRSChangeMeta stored = SRSChangeMeta::from_mapping(row);
    const auto role = role_from_text(stored.element_role);
    if (!role) {
      VLOG_WARN(combination_builder_logger(), "Неизвестная роль элемента: {}", stored.element_role);
      continue;
    }
    ElementCombinations::Fields fields;
    fields.table = stored.table_name;
    fields.s_key = stored.s_key;
    // A missing key or index becomes an empty text or 0. refresh_indices can later replace the
    // index, but not this key.
    fields.key = stored.element_key.value_or(std::string());
    fields.index = stored.element_index.value_or(0);
    auto element = std::make_shared<ElementCombinations>(std::move(fields));
    element->set_dname(stored.dname);
    element->set_scheme_info(stored.scheme_info);
    element->set_current_scheme(stored.get_current_scheme_list());
    element->set_description_actions(stored.get_description_actions_list());
    element->key_name_element_comb = *role;
    // Each role is held once, and a replacement keeps the earlier position: rows with the roles
    // АО, Ремонт, АО give DISABLE from the third row, then REPAIR from the second.
    const auto same = std::find_if(elements.begin(), elements.end(), [&](const auto& item) { return item.first == *role; });
    if (same != elements.end())
      same->second = std::move(element);
    else
      elements.emplace_back(*role, std::move(element));
  }
  return std::make_unique<ManagerCombination>(std::move(type), std::move(elements));
}

void CombinationBuilder::refresh_indices(ManagerCombination& combination, const ContingencyModel& model) {
  for (const auto& [role, element] : combination.commutator().gen_role_elements()) {
    const auto table = element->table();
    const auto s_key = element->s_key();
    // The lookup needs both the table and the short key, so an element lacking either is left as
    // stored.
    if (!table || table->empty() || !s_key || s_key->empty()) continue;
    try {
      const rastr::DigitsKey digits = rastr::to_digits(Value{*s_key});
      if (!model.rm().tb || model.rm().tb->find(*table) < 0) continue;
      const auto& store = model.stores().dt.store(*table);
      const auto name = store.name_by_key.find(digits);
      // The name decides whether the model knows the element: without it neither value is touched.
      // A name found without an index renews the name alone.
      if (name == store.name_by_key.end()) continue;
      if (const auto index = store.key_i.find(digits); index != store.key_i.end()) element->set_index(index->second);
      element->set_dname(name->second);
    } catch (const std::exception& error) {
      // The exception is caught inside the loop, so one failing element does not keep the others
      // from being refreshed.
      VLOG_WARN(combination_builder_logger(), "Не удалось обновить индекс для элемента {}: {}", *s_key, error.what());
    }
  }
}

}  // namespace velto::contingency
