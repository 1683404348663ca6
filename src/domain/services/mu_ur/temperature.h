#pragma once
// Kinds of design outdoor-air temperature (ТНВ) at which regimes are calculated.

#include <string_view>

#include "core/enum/enum.h"

namespace velto {

struct TemperatureItem {
  int code;
  std::string_view short_name;
  std::string_view description;  // the words after "при" in the note
};

VELTO_RECORD_ENUM(TemperatureType, TemperatureItem,
                  (HP, 1, "ХП", "ТНВ наиболее холодной пятидневки с обеспеченностью 0,92"),
                  (MU, 2, "МУ", "ТНВ согласно приложению 7 Методических указаниях по проектированию развития энергосистем"),
                  (PEVT, 3, "ПЭВТ", "ТНВ теплого периода с обеспеченностью 0,98"),
                  (PSMT, 4, "ПСМТ", "среднемесячной ТНВ наиболее теплого летнего месяца"),
                  (FLOOD, 5, "Паводок", "максимальной среднемесячной ТНВ"));

inline constexpr const auto& ALL_TEMPERATURE_TYPES = enum_members_v<TemperatureType>;

}  // namespace velto
