/*
 * Turns the raw text fields of the note's record into a typed configuration, checking them on the
 * way. The title is split into a number and a text, the two comma-separated fields become vectors,
 * and the detail level becomes an enum from which both split flags follow. A failed check throws
 * at once, so the caller gets either a complete configuration or the first error, not a
 * half-filled result.
 */
#include "domain/explanatory_notes/notes/ur_fill/note_config_parser.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/core/note_configs.h"
#include "domain/explanatory_notes/core/title_config_string.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto::notes {
namespace {

// Comma-separated names, trimmed, empty ones dropped; repeats and order kept.
std::vector<std::string> listed_names(const std::string& raw) {
  // For example " a, ,b,a" gives a, b, a.
  std::vector<std::string> names;
  for (const std::string& part : text::split(raw, ","))
    if (const std::string_view name = text::strip(part); !name.empty()) names.emplace_back(name);
  return names;
}

// An empty text fails too, and so does a sign, a dot or a blank: "12" passes, "-1" and "1.2" do
// not.
bool digits_only(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void parse_title(const std::string& raw, NoteConfiguration& out) {
  const TitleSection title = TitleSection::from_raw(raw);
  // Digits alone are not enough: a text that try_parse_int refuses ends in the same format error
  // as a non-numeric one.
  const std::optional<std::int64_t> number = digits_only(title.letter) ? text::try_parse_int(title.letter) : std::nullopt;
  if (!number)
    throw ValueError(fmt::format("Ожидался числовой номер раздела в формате \"[N] Заголовок\", получено: {}", raw));
  // This catches zero; a minus sign has already failed the digit test above.
  if (*number < 1) throw ValueError(fmt::format("Номер раздела должен быть положительным, получено: {}", *number));
  out.section_number = *number;
  out.section_title = title.base_text;
}

LevelDetail parse_level(const std::string& raw) {
  if (const auto level = enum_find_value<LevelDetail>(raw)) return *level;
  std::vector<std::string> quoted;
  // The accepted values come from the enum itself, so the message follows any change to it.
  for (const auto& value : enum_values<LevelDetail>()) quoted.push_back("'" + std::string(value) + "'");
  throw ValueError(fmt::format("Недопустимый уровень детализации: {}. Допустимые значения: [{}]", raw,
                               text::join(quoted, ", ")));
}

}  // namespace

NoteConfiguration NoteConfigParser::parse(const SteadyStateNoteConfig& config) const {
  NoteConfiguration out;
  parse_title(config.section_title, out);

  out.combinations = listed_names(config.combinations);
  if (out.combinations.empty()) throw ValueError("Список комбинаций СРС не может быть пустым");
  check_name_srs(out.combinations);

  const std::vector<std::string> kinds = listed_names(config.breach_types);
  if (kinds.empty()) throw ValueError("Список типов нарушений не может быть пустым");
  // The names are validated as a whole list before the loop below converts them one by one.
  validate_keys_breach_names(kinds);
  for (const std::string& kind : kinds) out.breach_types.push_back(enum_from_name<KeysBreach>(kind));

  out.detail_level = parse_level(config.detail_level);
  // Both flags are derived from the level and not read from the record, so they cannot contradict
  // it.
  out.split_by_temperature = splits_by_temperature(out.detail_level);
  out.split_by_srs = splits_by_srs(out.detail_level);

  out.group_by_temperature_conditions = config.group_by_temperature_conditions;
  out.group_controlled_elements = config.group_controlled_elements;
  out.merge_equivalent_srs = config.merge_equivalent_srs;
  out.create_drawings = config.create_drawings;
  out.additional_files = config.additional_files;
  out.data_panel_drawings = config.data_panel_drawings;
  out.data_panel_bm = config.data_panel_bm;
  out.bm_rm_region_name = config.bm_rm_region_name;
  return out;
}

}  // namespace velto::notes
