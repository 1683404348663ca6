#pragma once
// Scheme types of a calculated situation (СРС): each "Р" of a code is one element under repair, each "О"
// one element switched off by the disturbance (Cyrillic letters).

#include <string>
#include <string_view>
#include <vector>

#include "core/enum/enum.h"

namespace velto {

struct TypeSRSInfo {
  std::string_view code;
  std::string_view description;
};

VELTO_RECORD_ENUM(TypeSRS, TypeSRSInfo,
                  (NORMAL_SCHEME, "НР", "Нормальная схема электрической сети"),
                  (DISABLE, "О", "Нормативное возмущение (до 20 минут после нормативного возмущения) в нормальной схеме электрической сети"),
                  (REPAIR, "Р", "Единичная ремонтная схема электрической сети"),
                  (REPAIR_DISABLE, "РО", "Нормативное возмущение (до 20 минут после нормативного возмущения) в единичной ремонтной схеме электрической сети"),
                  (DOUBLE_REPAIR, "РР", "Двойная ремонтная схема электрической сети"),
                  (DOUBLE_REPAIR_DISABLE, "РРО", "Нормативные возмущения (до 20 минут после нормативного возмущения) в двойной ремонтной схеме электрической сети"));

// TypeSRS.values(): the six codes in field order.
inline constexpr const auto& TYPE_SRS_VALUES = enum_field_values_v<TypeSRS, &TypeSRSInfo::code>;

// TypeSRS.count_element: elements switched off or under repair in a situation of that type: 0 for "НР",
// else the number of letters of the code. ValueError for any other text.
int type_srs_count_element(std::string_view code);

// TypeSRS.get_description: the description of the code, empty for any other text.
std::string_view type_srs_description(std::string_view code);

// TypeSRS.check_name_srs: ValueError naming every element (with repeats) that is not one of the codes.
void check_name_srs(const std::vector<std::string>& codes);

// TypeSRS._is_disable_like_type: whether the type includes a disturbance ("О", "РО", "РРО").
bool is_disable_like_type_srs(std::string_view code);

}  // namespace velto
