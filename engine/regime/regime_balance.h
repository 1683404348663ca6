#pragma once
// Balance sums of a solved regime over groups of nodes and branches: areas (na), territories (npa)
// and load groups (nga). A node counts in its own group; a branch in its own group, or in the group
// of its ip node when it has none.
//   consumption (pop) = Σ load drawn + Σ branch active losses + Σ node shunt active power
//   load_mvar (qn)    = Σ reactive load drawn
//   line / transformer series reactive losses (dq_line, dq_tran), transformer magnetising power
//   (shq_tran) and line charging (shq_line, negative when capacitive).

#include "engine/regime/network.h"
#include "engine/regime/network_structure.h"
#include "engine/regime/regime_result.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velto::engine {

struct GroupBalance {
  double load_mw = 0;
  double load_mvar = 0;
  double losses_mw = 0;
  double shunt_mw = 0;
  double line_series_mvar = 0;
  double transformer_series_mvar = 0;
  double transformer_shunt_mvar = 0;
  double line_shunt_mvar = 0;

  double consumption_mw() const { return load_mw + losses_mw + shunt_mw; }
};

enum class Grouping { Area, Territory, LoadGroup };

using GroupBalances = std::unordered_map<std::int64_t, GroupBalance>;

// Sums the regime's flows per group number into `out` (cleared first).
void sum_balances(const Network& network, const NetworkStructure& structure, const std::vector<NodeFlows>& nodes,
                  const std::vector<BranchFlows>& branches, Grouping grouping, GroupBalances& out);

}  // namespace velto::engine
