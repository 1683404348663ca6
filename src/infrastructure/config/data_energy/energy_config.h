#pragma once
// The power-system vocabulary as one process-wide container.

#include "infrastructure/config/data_energy/constants.h"
#include "infrastructure/config/data_energy/equipment.h"
#include "infrastructure/config/data_energy/temperature_rm.h"
#include "infrastructure/config/data_energy/type_srs.h"

namespace velto {

// The name records: the equipment kinds and the scheme types of situations.
struct EnergyNames {
  using EQUIPMENT = NameTypeEquipment;
  using TYPE_SRS = TypeSRS;
};
inline constexpr EnergyNames ENERGY_NAMES{};

struct EnergyConfigContainer {
  const EnergyConfig& CONSTANTS;
  const EnergyNames& NAMES;
  TemperatureRM& TEMPERATURE;
};

inline const EnergyConfigContainer ENERGY_CONFIG{ENERGY_CONSTANTS, ENERGY_NAMES, TEMPERATURE_RM};

}  // namespace velto
