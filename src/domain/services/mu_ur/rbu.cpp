/*
 * Finds the condition for a season and load level by comparing their text values with each
 * record's key; summer with "максимум" gives summer_maximum.
 */
#include "domain/services/mu_ur/rbu.h"

#include <string>

#include "core/error/error.h"

namespace velto {

RBU get_rbu_by_season_and_maxmin(SeasonRM season, MaxMinRM max_min) {
  const std::pair<std::string_view, std::string_view> key{enum_value(season), enum_value(max_min)};
  for (RBU rbu : ALL_RBU)
    if (enum_value(rbu).key() == key) return rbu;
  throw ValueError("Не найден вид РБУ для сезона '" + std::string(key.first) + "' и макс/мин '" +
                   std::string(key.second) + "'");
}

}  // namespace velto
