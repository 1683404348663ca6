#pragma once
// The design temperature written in the tags of a model-file name: a number with "°C"
// ("минус 5°C", "-31,5 °C") or a keyword of the temperature kind ("tэкст", "ПЭВТ", "tср").

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto {

// A temperature in °C, or the keyword that names its kind.
using TemperatureValue = std::variant<double, std::string>;

// The text form of a temperature: the shortest number text, or the keyword.
std::string temperature_text(const TemperatureValue& temperature);

class TagTemperature {
 public:
  // The degree sign U+00B0 and the Latin capital C.
  static constexpr std::string_view KEY_WORD = "°C";
  // The keywords of the extreme, winter-middle and summer-middle temperatures, in this order.
  static constexpr std::array<std::string_view, 4> KEY_WORD_ALTERNATIVE{"tэкст", "ПЭВТ", "tср", "tср"};
  static constexpr std::string_view PATTERN = R"(((-|минус)?\s?\d+([,.]\d*)?)\s?°C)";
  static constexpr double DEFAULT_TEMPERATURE = 0.0;

  // Whether the tag holds "°C".
  static bool test_tag(std::string_view tag);
  // The first number with "°C" among the tags; else the last keyword found in a tag without "°C";
  // else DEFAULT_TEMPERATURE. A plus sign is not captured: "+25°C" gives 25.0.
  static TemperatureValue get_value(const std::vector<std::string>& tags);
};

}  // namespace velto
