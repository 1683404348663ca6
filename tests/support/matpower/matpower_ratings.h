#pragma once
// The branch ratings of a MATPOWER case on its imported model: rateA (MVA) as the permissible
// currents i_dop = i_dop_av = 1000·rateA/(√3·Unom) A, Unom of the lower-voltage end (the end that
// carries the larger current), and every branch controlled and allowed to be switched off.

#include "engine/api/i_tables.h"
#include "engine/regime/network.h"
#include "support/matpower/matpower_case.h"

namespace velto::test {

void apply_matpower_ratings(engine::ITables& tables, const MatpowerCase& c, const engine::Network& network);

}  // namespace velto::test
