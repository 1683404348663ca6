#pragma once
// Design temperatures of a regime model. Nothing in the program fills or reads them yet; the record is
// carried in ENERGY_CONFIG for the modules that will.

#include <optional>

namespace velto {

struct TemperatureRM {
  std::optional<double> mu;
  std::optional<double> pevt;
  std::optional<double> psmt;
  std::optional<double> hp;
  std::optional<double> flood;
};

// The process-wide instance.
inline TemperatureRM TEMPERATURE_RM{};

}  // namespace velto
