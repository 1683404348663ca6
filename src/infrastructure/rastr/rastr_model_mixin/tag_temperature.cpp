/*
 * Reads a design temperature from tags, preferring a number with degrees over a keyword. get_value
 * scans in tag order and returns at the first number that parses; keywords are only remembered
 * until the scan ends.
 */
#include "infrastructure/rastr/rastr_model_mixin/tag_temperature.h"

#include <optional>

#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto {
namespace {

std::optional<double> number_with_degrees(std::string_view tag) {
  static const text::Regex pattern(TagTemperature::PATTERN);
  const auto match = pattern.search(tag);
  if (!match) return std::nullopt;
  // The sign word and the comma are converted and blanks removed before parsing: "минус 31,5"
  // becomes "- 31,5", then "- 31.5", then "-31.5".
  std::string number = text::replace(match->group(1), "минус", "-");
  number = text::replace(number, ",", ".");
  return text::try_parse_double(text::remove_whitespace(number));
}

}  // namespace

std::string temperature_text(const TemperatureValue& temperature) {
  if (const auto* number = std::get_if<double>(&temperature)) return text::float_repr(*number);
  return std::get<std::string>(temperature);
}

bool TagTemperature::test_tag(std::string_view tag) { return tag.find(KEY_WORD) != std::string_view::npos; }

TemperatureValue TagTemperature::get_value(const std::vector<std::string>& tags) {
  std::optional<std::string_view> keyword;
  for (const std::string& tag : tags) {
    if (test_tag(tag)) {
      if (const auto number = number_with_degrees(tag)) return *number;
      // A tag with the degree mark but no readable number is passed over without a keyword search.
      continue;
    }
    for (std::string_view word : KEY_WORD_ALTERNATIVE)
      if (tag.find(word) != std::string::npos) keyword = word;
  }
  if (keyword) return std::string(*keyword);
  return DEFAULT_TEMPERATURE;
}

}  // namespace velto
