#pragma once
// The parts of a model-file stem: season, load level and year, each found by keywords or a pattern
// (the tags are in name_rm_tags.h). A part that is not found keeps an empty value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "infrastructure/config/model/rm_name.h"
#include "infrastructure/rastr/rastr_model_mixin/name_rm_date.h"

namespace velto {

class PartName {
 public:
  PartName(KeyNameRM name, std::string_view key_table) : name(name), key_table(key_table) {}
  virtual ~PartName() = default;

  KeyNameRM name;
  std::string key_table;                 // the field of the Models row that receives the value
  std::string value;                     // empty when the part was not found
  std::optional<CheckNameRM> variants;   // the keyword group that found it (season, load level)

  virtual std::string get_value() const { return value; }
  // The part's form in the standard name.
  virtual std::string standard_name() const = 0;
  // Whether the part satisfies a condition text: the first three characters of the trimmed text
  // equal those of a keyword of `variants`, case-sensitively. ValueError
  // "Ошибка в условии {txt}, длина не должна быть меньше 3 символов." for a shorter text.
  virtual bool test(std::string_view condition) const;
  bool exist() const { return !value.empty(); }

 protected:
  // The first group of `groups` found in the stem gives its value.
  void find_group(std::string_view stem, const std::vector<std::pair<CheckNameRM, std::string_view>>& groups);
};

// "зимний", "летний", "паводок"; else the season of a date in the stem.
class Season : public PartName {
 public:
  Season(std::string_view stem, const std::optional<DateInName>& date);
  std::string standard_name() const override { return value; }
};

// "максимум" or "минимум".
class MaxMin : public PartName {
 public:
  explicit MaxMin(std::string_view stem);
  std::string standard_name() const override { return value + " нагрузки"; }
};

// The leftmost 2020 to 2099 anywhere in the stem, else the year of a date.
class Years : public PartName {
 public:
  Years(std::string_view stem, const std::optional<DateInName>& date);
  std::string standard_name() const override { return value + " г"; }
  // Whether the year is in the list of the condition; a name without year fails (logged).
  bool test(std::string_view condition) const override;

  // The sorted years of "2021,2023...2025" ("…" too), repeats kept. ValueError for an item with "-",
  // a range whose start is above its end, or an item that is not a whole number.
  static std::vector<int> str_yeas_in_list(std::string_view list);
};

}  // namespace velto
