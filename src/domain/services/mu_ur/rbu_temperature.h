#pragma once
// The binding of each regime code to its regime-balance condition and kind of design temperature; the
// note names each code by a short label and describes it with its temperature in one line.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enum/enum.h"
#include "core/value/value.h"
#include "domain/services/mu_ur/rbu.h"
#include "domain/services/mu_ur/temperature.h"
#include "vocabulary/constants/code_rbu.h"

namespace velto {

// The debugging form of a code: "<CodeRBU.NOT_DEFINED: 0>".
std::string code_rbu_repr(CodeRBU code);

struct RbuTemperature {
  CodeRBU code_rbu;
  RBU rbu;
  TemperatureType temperature_type;
  std::string_view note_label;  // the regime's short name in the note
};

// ALL_RBU_TEMPERATURE: the binding of every code but NOT_DEFINED, in code order.
inline constexpr RbuTemperature ALL_RBU_TEMPERATURE[] = {
    {CodeRBU::WINTER_MAXIMUM_LOAD_COLD, RBU::winter_maximum, TemperatureType::HP, "Макс зима 0,92"},
    {CodeRBU::WINTER_MINIMUM_LOAD_COLD, RBU::winter_minimum, TemperatureType::HP, "Мин зима 0,92"},
    {CodeRBU::WINTER_MAXIMUM_LOAD_MU, RBU::winter_maximum, TemperatureType::MU, "Макс зима МУ"},
    {CodeRBU::WINTER_MINIMUM_LOAD_MU, RBU::winter_minimum, TemperatureType::MU, "Мин зима МУ"},
    {CodeRBU::SUMMER_MAXIMUM_LOAD_EXTREME, RBU::summer_maximum, TemperatureType::PEVT, "ПЭВТ"},
    {CodeRBU::SUMMER_MAXIMUM_LOAD_MEDIUM, RBU::summer_maximum, TemperatureType::PSMT, "Макс лето ПСМТ"},
    {CodeRBU::SUMMER_MINIMUM_LOAD_MEDIUM, RBU::summer_minimum, TemperatureType::PSMT, "Мин лето ПСМТ"},
    {CodeRBU::FLOOD_MAXIMUM_LOAD, RBU::flood_maximum, TemperatureType::FLOOD, "Макс паводок"},
    {CodeRBU::FLOOD_MINIMUM_LOAD, RBU::flood_minimum, TemperatureType::FLOOD, "Мин паводок"},
};

// ALL_RBU_TEMPERATURE[code]: the binding of a code, or nothing for NOT_DEFINED.
const RbuTemperature* find_rbu_temperature(CodeRBU code);

// CODE_RBU_DESCRIPTION_TEMPLATE[code]: one template for the nine codes, none for NOT_DEFINED. The first
// character is a hyphen-minus, the dash after "далее" an en dash, and the "С" of "°С" the Cyrillic Es.
inline constexpr std::string_view CODE_RBU_DESCRIPTION_TEMPLATE_TEXT =
    "- {rbu_desc} при {temp_desc} (далее – {label}) величиной {temp:.0f} °С";
std::optional<std::string_view> code_rbu_description_template(CodeRBU code);

// The binding of a code. ValueError "Некорректный числовой код CodeRBU={code_rbu}" for a number that
// is no code, "Для CodeRBU={code_rbu} не определена связка РБУ и температуры" for NOT_DEFINED.
const RbuTemperature& get_rbu_temperature_by_code(CodeRBU code);
const RbuTemperature& get_rbu_temperature_by_code(long long code);
// The same for a table cell: a whole number is a code; any other kind is a TypeError
// "Ожидалось значение CodeRBU или int, получено {kind}".
const RbuTemperature& get_rbu_temperature_by_code(const Value& code);

// One note line per pair (regime code as a whole number or a text of digits, temperature in °C), in
// order. ValueError "Неизвестный код РБУ: {raw_code}" for a code that is no member, "Не задан шаблон
// описания для CodeRBU={code_rbu}" for NOT_DEFINED. The temperature is written with no decimals,
// ties to even.
std::vector<std::string> build_rbu_temperature_descriptions(const std::vector<std::pair<Value, double>>& pairs);

}  // namespace velto
