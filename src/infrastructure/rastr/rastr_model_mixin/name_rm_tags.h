#pragma once
// The tags of a model-file stem: the text between the first "(" and the last ")", split at ";", plus
// a date of the stem that the brackets do not already hold. Scheme tags are hidden from the
// standard name and the tag columns. Tag edits change the list and give the new file name.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "infrastructure/rastr/rastr_model_mixin/name_rm_parts.h"
#include "infrastructure/rastr/rastr_model_mixin/tag_scheme.h"
#include "infrastructure/rastr/rastr_model_mixin/tag_temperature.h"

namespace velto {

class Tags : public PartName {
 public:
  static constexpr std::string_view SEPARATOR = ";";

  Tags(std::string_view stem, const std::optional<DateInName>& date);

  std::vector<std::string> values;       // in name order
  std::vector<std::string> values_hide;  // the scheme tags
  TagScheme scheme_tags;

  // The bracket text as written (rebuilt from the list when a date tag was appended).
  std::string get_value() const override { return value; }
  // With `hide`, the tags that are not hidden, joined by "; ".
  std::string get_value(bool hide) const;
  std::string standard_name() const override { return "(" + get_value(true) + ")"; }
  // Every ";" piece of the condition, blanks removed, equals one of the tags (hidden ones included),
  // blanks removed; case-sensitive.
  bool test(std::string_view condition) const override;

  TemperatureValue get_temperature() const { return TagTemperature::get_value(values); }
  // "Теги 1", "Теги 2", ... to each visible tag in order.
  std::vector<std::pair<std::string, std::string>> get_dict_tags() const;

  // The file name `name` with the tag added (or unchanged when the tag is already there).
  std::string add(std::string_view tag, std::string_view name);
  // The file name `name` with the tag removed (or unchanged when it cannot be found).
  std::string delete_(std::string_view tag, std::string_view name);

 private:
  bool has_tag(std::string_view tag) const;
  std::vector<std::string> visible() const;
};

}  // namespace velto
