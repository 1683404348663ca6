#pragma once
// CalcIdop: permissible currents of the selected branches at a temperature (permissible_current.h).

#include <string>

namespace velto::engine {

class Workspace;
struct CalculationHooks;

// Writes vetv.i_dop_r and i_dop_r_av of the branches of `selection` (empty: all). A bad selection
// raises.
void calculate_permissible_currents(Workspace& workspace, double temperature, double emergency_pct,
                                    const std::string& selection);

void install_idop_calculation(CalculationHooks& hooks);

}  // namespace velto::engine
