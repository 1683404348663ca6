#pragma once
// Regime-balance conditions (РБУ): the season and the daily load level of a calculated regime,
// with the text the explanatory note prints for each.

#include <string_view>
#include <utility>

#include "core/enum/enum.h"
#include "infrastructure/config/model/rm_name.h"

namespace velto {

struct RbuItem {
  int code;
  std::string_view description;
  std::string_view season;   // a value of SeasonRM
  std::string_view max_min;  // a value of MaxMinRM

  constexpr std::pair<std::string_view, std::string_view> key() const { return {season, max_min}; }
};

// For the flood the minimum comes first, unlike winter and summer.
VELTO_RECORD_ENUM(RBU, RbuItem,
                  (winter_maximum, 1, "зимний максимум потребления мощности", "зимний", "максимум"),
                  (winter_minimum, 2, "зимний минимум потребления мощности", "зимний", "минимум"),
                  (summer_maximum, 3, "летний максимум потребления мощности", "летний", "максимум"),
                  (summer_minimum, 4, "летний минимум потребления мощности", "летний", "минимум"),
                  (flood_minimum, 5, "минимум потребления мощности в период паводка", "паводок", "минимум"),
                  (flood_maximum, 6, "максимум потребления мощности в период паводка", "паводок", "максимум"));

inline constexpr const auto& ALL_RBU = enum_members_v<RBU>;

// The condition of a season and a load level; ValueError
// "Не найден вид РБУ для сезона '{season}' и макс/мин '{max_min}'" for a pair without one.
RBU get_rbu_by_season_and_maxmin(SeasonRM season, MaxMinRM max_min);

}  // namespace velto
