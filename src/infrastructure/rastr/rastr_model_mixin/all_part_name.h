#pragma once
// The four parts of a model-file stem in their fixed order: season, load level, year, tags. The
// order governs the standard name and the order in which conditions are tested.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_model_mixin/name_rm_parts.h"
#include "infrastructure/rastr/rastr_model_mixin/name_rm_tags.h"

namespace velto {

// Part key ("years", "season", "max_min", "tags") to condition text, in the order given.
using NameCondition = std::vector<std::pair<std::string, std::string>>;

class AllPartName {
 public:
  static constexpr std::array<KeyNameRM, 4> ALL{KeyNameRM::SEASON, KeyNameRM::MAX_MIN, KeyNameRM::YEARS,
                                               KeyNameRM::TAGS};

  explicit AllPartName(std::string_view stem);

  const PartName& operator[](KeyNameRM key) const;
  PartName& operator[](KeyNameRM key);
  const Season& season() const { return season_; }
  const MaxMin& max_min() const { return max_min_; }
  const Years& years() const { return years_; }
  const Tags& tags() const { return tags_; }
  Tags& tags() { return tags_; }

  // Each part's Models field to its value, in part order.
  std::vector<std::pair<std::string, std::string>> get_all_value() const;
  // Whether every condition given is met; see NameIdentifiedRM::test_name.
  bool test_parts(const NameCondition& condition) const;
  // The standard forms of the parts present (restricted to `keys`), joined by blanks, the first letter
  // upper-cased and a full stop appended; empty text when no part qualifies.
  std::string get_name_standard(const std::optional<std::vector<KeyNameRM>>& keys = std::nullopt) const;

 private:
  std::optional<DateInName> date_;
  Season season_;
  MaxMin max_min_;
  Years years_;
  Tags tags_;
};

}  // namespace velto
