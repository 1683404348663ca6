/*
 * Converts single YAML values into typed settings fields, accepting the spellings a hand-edited
 * file may hold. The record templates look up each key and pick the reader by the field's type. A
 * reader either assigns the field or throws an error that names section, key, value and expected
 * type, so a refused value leaves the field unchanged.
 */
#include "infrastructure/config/user/settings_fields.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <optional>

#include "core/error/error.h"
#include "core/fs/use_yaml.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::settings_fields {
namespace {

// Being noreturn, it can end any branch of a reader, and what follows it may rely on the value
// having passed.
[[noreturn]] void wrong_value(const yaml::Node& value, std::string_view section, std::string_view key,
                              std::string_view expected) {
  // Only scalars are shown by value; a list or mapping is named by its kind, which keeps the
  // message short.
  std::string shown = value.is_scalar() ? yaml::dump_yaml(value) : std::string(yaml::Node::kind_name(value.kind()));
  shown = std::string(text::strip(shown));
  throw ValueError(
      fmt::format("Неверное значение настройки {}.{}: {} (ожидается {})", section, key, shown, expected));
}

// Case and surrounding spaces are ignored, so " Yes " is true. Other words, such as "2", give no
// value, and the caller turns that into the error.
std::optional<bool> bool_from_text(std::string_view raw) {
  static constexpr std::array<std::string_view, 6> kTrue{"true", "yes", "on", "1", "t", "y"};
  static constexpr std::array<std::string_view, 6> kFalse{"false", "no", "off", "0", "f", "n"};
  const std::string lowered = text::to_lower(text::strip(raw));
  for (auto word : kTrue)
    if (lowered == word) return true;
  for (auto word : kFalse)
    if (lowered == word) return false;
  return std::nullopt;
}

}  // namespace

const yaml::Node& section_mapping(const yaml::Node& node, std::string_view section) {
  // Static because the function returns a reference, which must outlive the call.
  static const yaml::Node empty = yaml::Node::mapping();
  if (node.is_null()) return empty;
  if (!node.is_mapping())
    throw TypeError(fmt::format("Раздел настроек {} должен быть словарем, а не {}", section,
                                yaml::Node::kind_name(node.kind())));
  return node;
}

// Of the whole numbers only 0 and 1 are taken; 2 is an error and not simply true.
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, bool& field) {
  if (value.is_bool()) {
    field = value.as_bool();
  } else if (value.is_int() && (value.as_int() == 0 || value.as_int() == 1)) {
    field = value.as_int() == 1;
  } else if (const auto parsed = value.is_text() ? bool_from_text(value.as_text()) : std::nullopt) {
    field = *parsed;
  } else {
    wrong_value(value, section, key, "логическое значение");
  }
}

// A real is accepted only without a fraction: 5.0 reads as 5, while 5.5 is refused and not
// rounded. The finite test keeps infinity out, which would otherwise equal its own truncation.
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, std::int64_t& field) {
  if (value.is_int()) {
    field = value.as_int();
  } else if (value.is_double() && std::isfinite(value.as_double()) &&
             value.as_double() == std::trunc(value.as_double())) {
    field = static_cast<std::int64_t>(value.as_double());
  } else if (const auto parsed = value.is_text() ? text::try_parse_int(value.as_text()) : std::nullopt) {
    field = *parsed;
  } else {
    wrong_value(value, section, key, "целое число");
  }
}

void read_value(const yaml::Node& value, std::string_view section, std::string_view key, double& field) {
  if (value.is_number()) {
    field = value.as_double();
  } else if (const auto parsed = value.is_text() ? text::try_parse_double(value.as_text()) : std::nullopt) {
    field = *parsed;
  } else {
    wrong_value(value, section, key, "число");
  }
}

void read_value(const yaml::Node& value, std::string_view section, std::string_view key, std::string& field) {
  // Numbers and booleans are not turned into text, so an unquoted 5 in a text field is an error.
  if (!value.is_text()) wrong_value(value, section, key, "текст");
  field = value.as_text();
}

}  // namespace velto::settings_fields
