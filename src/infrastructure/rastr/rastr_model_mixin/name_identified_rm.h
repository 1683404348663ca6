#pragma once
// A model-file name parsed into season, load level, year and tags, with its standard display name,
// tag edits and the test of file-name conditions.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/value/value.h"
#include "infrastructure/rastr/name_rm.h"
#include "infrastructure/rastr/rastr_model_mixin/all_part_name.h"

namespace velto {

class NameIdentifiedRM : public NameRM {
 public:
  // Parses the stem; the scheme-tag errors of TagScheme reach the caller.
  explicit NameIdentifiedRM(const std::filesystem::path& path_file);

  AllPartName parts;
  std::string name_standard;   // "Зимний максимум нагрузки 2025 г (tср)."; the stem when nothing was found
  std::string season_max_min;  // "Зимний максимум нагрузки."; the stem when neither was found

  // The values of the parts: a value of digits only as a whole number, an absent part as empty text.
  Value years() const { return part_value(KeyNameRM::YEARS); }
  Value season() const { return part_value(KeyNameRM::SEASON); }
  Value max_min() const { return part_value(KeyNameRM::MAX_MIN); }
  Value tags() const { return part_value(KeyNameRM::TAGS); }

  // Whether the name meets every condition given (part key to text); conditions on season, load
  // level, year and tags are tested in that order, an empty text is skipped. The errors of a bad
  // condition text reach the caller.
  bool test_name(const NameCondition& condition) const { return parts.test_parts(condition); }

  // The current file name (new_basename, else basename) with the tag added or deleted; kept in
  // new_basename and returned. The parts are not parsed again; only the tag list changes.
  std::string add_tag(std::string_view tag);
  std::string delete_tag(std::string_view tag);

  // The text form: the standard name.
  std::string to_string() const override { return name_standard; }

 private:
  Value part_value(KeyNameRM key) const;
};

}  // namespace velto
