/*
 * Gathers the condition types, their tables and their lookups under a single constant, MU. It
 * holds no state: the tables are references to the namespace ones, and the methods forward to the
 * free functions.
 */
#pragma once
// MU: the one facade over the regime-balance conditions, temperature kinds and regime codes.

#include "domain/services/mu_ur/rbu.h"
#include "domain/services/mu_ur/rbu_temperature.h"
#include "domain/services/mu_ur/temperature.h"

namespace velto {

struct MUContainer {
  using RBU = velto::RBU;
  using RbuItem = velto::RbuItem;
  using TemperatureType = velto::TemperatureType;
  using TemperatureItem = velto::TemperatureItem;
  using RbuTemperature = velto::RbuTemperature;
  static constexpr const auto& ALL_RBU = velto::ALL_RBU;
  static constexpr const auto& ALL_TEMPERATURE_TYPES = velto::ALL_TEMPERATURE_TYPES;
  static constexpr const auto& ALL_RBU_TEMPERATURE = velto::ALL_RBU_TEMPERATURE;

  RBU get_rbu_by_season_and_maxmin(SeasonRM season, MaxMinRM max_min) const {
    // The velto:: prefix is needed: without it the name would find this method itself and the call
    // would recurse.
    return velto::get_rbu_by_season_and_maxmin(season, max_min);
  }
  const RbuTemperature& get_rbu_temperature_by_code(CodeRBU code) const {
    return velto::get_rbu_temperature_by_code(code);
  }
  // Takes a plain number, which the free function checks against the known codes.
  const RbuTemperature& get_rbu_temperature_by_code(long long code) const {
    return velto::get_rbu_temperature_by_code(code);
  }
};

inline constexpr MUContainer MU{};

}  // namespace velto
