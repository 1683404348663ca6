/*
 * Breaks a model-file stem into its season, load level, year and tag parts and works on them as
 * one ordered set. The constructor finds the date in the stem once and passes it to the parts that
 * need it. The other operations walk ALL and reach each part through operator[], so listing the
 * values, testing conditions and building the standard name share one order.
 */
#include "infrastructure/rastr/rastr_model_mixin/all_part_name.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/repr.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto {
namespace {

const auto& all_part_name_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.name_rm");
  return log;
}

std::string condition_text(const NameCondition& condition) {
  std::vector<std::string> items;
  for (const auto& [key, text] : condition) items.push_back(text::repr(key) + ": " + text::repr(text));
  return "{" + text::join(items, ", ") + "}";
}

// Works on a whole code point rather than a byte, because a Cyrillic letter takes two bytes in
// UTF-8 and upper-casing half of it would break the text.
std::string capitalize_first(const std::string& text) {
  if (text.empty()) return text;
  std::size_t pos = 0;
  text::next_code_point(text, pos);
  return text::to_upper(std::string_view(text).substr(0, pos)) + text.substr(pos);
}

}  // namespace

// Members are initialised in declaration order, so date_ must stay declared ahead of season_,
// years_ and tags_, which read it here.
AllPartName::AllPartName(std::string_view stem)
    : date_(DateInNameRM::find_date_in_name(stem)),
      season_(stem, date_),
      max_min_(stem),
      years_(stem, date_),
      tags_(stem, date_) {}

const PartName& AllPartName::operator[](KeyNameRM key) const {
  switch (key) {
    case KeyNameRM::SEASON: return season_;
    case KeyNameRM::MAX_MIN: return max_min_;
    case KeyNameRM::YEARS: return years_;
    case KeyNameRM::TAGS: return tags_;
  }
  return tags_;
}

PartName& AllPartName::operator[](KeyNameRM key) {
  return const_cast<PartName&>(static_cast<const AllPartName&>(*this)[key]);
}

std::vector<std::pair<std::string, std::string>> AllPartName::get_all_value() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (KeyNameRM key : ALL) out.emplace_back((*this)[key].key_table, (*this)[key].get_value());
  return out;
}

bool AllPartName::test_parts(const NameCondition& condition) const {
  VLOG_INFO(all_part_name_logger(), "Проверка условия: {}", condition_text(condition));
  for (KeyNameRM key : ALL) {
    const auto entry = std::find_if(condition.begin(), condition.end(),
                                    [&](const auto& item) { return item.first == enum_value(key); });
    // A part with no condition, or with a blank one, counts as passed; if a key is given twice,
    // only its first entry is tested.
    if (entry == condition.end() || text::strip(entry->second).empty()) continue;
    if (!(*this)[key].test(entry->second)) {
      VLOG_INFO(all_part_name_logger(), " Не проходит по условию: {}: {}", text::repr(entry->first), text::repr(entry->second));
      return false;
    }
  }
  return true;
}

std::string AllPartName::get_name_standard(const std::optional<std::vector<KeyNameRM>>& keys) const {
  std::vector<std::string> forms;
  for (KeyNameRM key : ALL) {
    // `keys` only filters: the order of its entries has no effect on the order of the name.
    if (keys && std::find(keys->begin(), keys->end(), key) == keys->end()) continue;
    if ((*this)[key].exist()) forms.push_back((*this)[key].standard_name());
  }
  if (forms.empty()) return {};
  return capitalize_first(text::join(forms, " ")) + ".";
}

}  // namespace velto
