/*
 * Gives a parsed file name its display texts, typed part values and tag edits. Parsing happens
 * once, in the constructor; later edits change the tag list and new_basename, while the display
 * texts stay as first built.
 */
#include "infrastructure/rastr/rastr_model_mixin/name_identified_rm.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/number_parse.h"

namespace velto {

// The base is constructed before the members, so name is already set when parts reads it.
NameIdentifiedRM::NameIdentifiedRM(const std::filesystem::path& path_file) : NameRM(path_file), parts(name) {
  name_standard = parts.get_name_standard();
  if (name_standard.empty()) name_standard = name;
  season_max_min = parts.get_name_standard(std::vector<KeyNameRM>{KeyNameRM::SEASON, KeyNameRM::MAX_MIN});
  if (season_max_min.empty()) season_max_min = name;
  VLOG_INFO(velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.name_rm"),
            "Имя файла {} распознано как: {}", name, name_standard);
}

Value NameIdentifiedRM::part_value(KeyNameRM key) const {
  const std::string value = parts[key].get_value();
  const bool digits =
      !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    // A digit run that does not parse as an integer falls through and is returned as text.
    if (const auto number = text::try_parse_int(value)) return *number;
  }
  return value;
}

std::string NameIdentifiedRM::add_tag(std::string_view tag) {
  // Starting from get_basename() lets successive edits build on one another.
  new_basename = parts.tags().add(tag, get_basename());
  return new_basename;
}

std::string NameIdentifiedRM::delete_tag(std::string_view tag) {
  new_basename = parts.tags().delete_(tag, get_basename());
  return new_basename;
}

}  // namespace velto
