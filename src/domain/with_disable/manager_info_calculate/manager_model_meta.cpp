#include "domain/with_disable/manager_info_calculate/manager_model_meta.h"

#include <algorithm>
#include <set>

#include "core/text/strings.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The first run of exactly four digits.
std::optional<int> first_year(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_digit(text[end])) ++end;
    if (end - i == 4) return std::stoi(text.substr(i, 4));
    i = end;
  }
  return std::nullopt;
}

}  // namespace

void ManagerModelMeta::add_model_meta(ModelKey rm_id, ModelMeta meta) {
  auto same = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == rm_id; });
  if (same != items_.end())
    same->second = std::move(meta);
  else
    items_.emplace_back(rm_id, std::move(meta));
}

std::optional<ModelMeta> ManagerModelMeta::get_model_meta(ModelKey rm_id) const {
  auto same = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == rm_id; });
  if (same == items_.end()) return std::nullopt;
  return same->second;
}

void ManagerModelMeta::load_all() {
  const DataTable table = ModelsDB::get_df();
  if (table.row_count() == 0) return;
  const std::size_t key_column = table.position(ColumnKey(std::string(KeyModel::rm_id)));
  for (const RowView row : table) add_model_meta(as_int(row[key_column]), ModelMeta::from_mapping(row));
}

std::string ManagerModelMeta::get_years() const {
  std::set<int> years;
  for (const auto& [rm_id, meta] : items_)
    if (const auto year = first_year(meta.year)) years.insert(*year);
  if (years.empty()) return {};
  if (years.size() == 1) return "на этап " + std::to_string(*years.begin()) + " года";
  if (*years.rbegin() - *years.begin() + 1 == static_cast<int>(years.size()))
    return "на этапы " + std::to_string(*years.begin()) + "\u2013" + std::to_string(*years.rbegin()) + " годов";
  std::vector<std::string> texts;
  for (const int year : years) texts.push_back(std::to_string(year));
  return "на этапы " + text::join(texts, ", ") + " годов";
}

}  // namespace velto
