#pragma once
// Classes of nominal voltage, kV.

#include <array>

namespace velto {

struct EnergyConfig {
  // Scanned in this order for the first value whose digits occur in a text: the order is a contract.
  std::array<int, 6> u_nom_110_up{110, 150, 220, 330, 500, 750};
  std::array<int, 3> u_nom_35_down{6, 10, 35};
  // Minimum normal voltage of each class of u_nom(), position by position.
  std::array<double, 9> u_min_norm{5.8, 9.7, 32, 100, 135, 205, 315, 490, 730};

  // u_nom_35_down followed by u_nom_110_up.
  constexpr std::array<int, 9> u_nom() const {
    std::array<int, 9> all{};
    std::size_t i = 0;
    for (int u : u_nom_35_down) all[i++] = u;
    for (int u : u_nom_110_up) all[i++] = u;
    return all;
  }
};

inline constexpr EnergyConfig ENERGY_CONSTANTS{};

}  // namespace velto
