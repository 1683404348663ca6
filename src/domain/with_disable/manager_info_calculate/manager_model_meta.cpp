/*
 * Loads stored models by id, all of them or a chosen set, and words the stages their years cover.
 * The phrase is built from the metas held at the time of the call, so loading or adding comes
 * first. The years go into an ordered set, which merges duplicates and puts the earliest and
 * latest at its ends.
 */
#include "domain/with_disable/manager_info_calculate/manager_model_meta.h"

#include <algorithm>
#include <set>

#include "core/text/strings.h"
#include "domain/with_disable/manager_info_calculate/stored_id_rows.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::manager_info_calculate {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first run of exactly four digits.
std::optional<int> first_year(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    // The whole run of digits is taken before its length is judged, so "20215" gives no year
    // instead of 2021, and the scan goes on after it.
    std::size_t end = i;
    while (end < text.size() && is_digit(text[end])) ++end;
    if (end - i == 4) return std::stoi(text.substr(i, 4));
    i = end;
  }
  return std::nullopt;
}

}  // namespace

void ManagerModelMeta::load_from_id(const std::set<ModelKey>& rm_ids) {
  if (!rm_ids.empty()) load(&rm_ids);
}

void ManagerModelMeta::load_all() { load(nullptr); }

void ManagerModelMeta::load(const std::set<ModelKey>* rm_ids) {
  for_each_id_row(ModelsDB::get_df(), {KeyModel::rm_id}, [&](const std::vector<std::int64_t>& ids, const RowView& row) {
    if (!rm_ids || rm_ids->count(ids[0])) add_model_meta(ids[0], ModelMeta::from_mapping(row));
  });
}

std::string ManagerModelMeta::get_years() const {
  std::set<int> years;
  for (const auto& [rm_id, meta] : items())
    if (const auto year = first_year(meta->year)) years.insert(*year);
  if (years.empty()) return {};
  if (years.size() == 1) return "на этап " + std::to_string(*years.begin()) + " года";
  // Distinct years without a gap span exactly their count: 2021, 2022 and 2023 give 2023 - 2021 +
  // 1 = 3. For 2021 and 2028 the span is 8 against a count of 2, so they are listed one by one.
  if (*years.rbegin() - *years.begin() + 1 == static_cast<int>(years.size()))
    return "на этапы " + std::to_string(*years.begin()) + "\u2013" + std::to_string(*years.rbegin()) + " годов";
  std::vector<std::string> texts;
  for (const int year : years) texts.push_back(std::to_string(year));
  return "на этапы " + text::join(texts, ", ") + " годов";
}

}  // namespace velto::manager_info_calculate
