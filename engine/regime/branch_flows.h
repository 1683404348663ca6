#pragma once
// Branch flows at a solved state.
//
// With the end voltages V_ip, V_iq (p.u.; an open end takes the voltage its shunt sees,
// V_o = −Y_oc·V_c / Y_oo, so that no current leaves there) the end currents of the closed two-port are
//   I_ip = Y_ff·V_ip + Y_ft·V_iq,   I_iq = Y_tf·V_ip + Y_tt·V_iq   (into the branch),
// the powers S = V·conj(I)·S_b, and the currents |I|·S_b / (√3·U_b) in amperes. The series loss is
// |U_ip − U_iq / K|²·x / |z|² and the shunt power b·|U|² at each end (physical units).

#include "engine/regime/regime_model.h"
#include "engine/regime/regime_result.h"

#include <vector>

namespace velto::engine {

void compute_branch_flows(const RegimeModel& model, std::vector<BranchFlows>& flows);

}  // namespace velto::engine
