#pragma once
// The regime's side of the model tables: node, vetv and Generator read into a network description
// with the settings of com_regim, and every result column written back (node, vetv, Generator,
// sechen through grline, area, area2, darea, ngroup).

#include "engine/regime/network.h"
#include "engine/regime/power_flow.h"
#include "engine/regime/regime_balance.h"
#include "engine/store/table_store.h"

namespace velto::engine {

// Fills `network` from the tables, reusing its storage. Raises RastrEngineError when node or vetv
// is missing.
void read_network(const TableStore& store, Network& network);
// The same from the tables themselves; a missing branch or generator table gives none of them.
void read_network(const Table& nodes, const Table* branches, const Table* generators, Network& network);

// com_regim row 0: neb_p (default 1 MW/Mvar) and it_max (default 100).
RegimeSettings read_regime_settings(const TableStore& store);

// Writes the results of the last calculation of `power_flow` over `network`.
void write_regime_results(TableStore& store, const Network& network, PowerFlow& power_flow, GroupBalances& scratch);

}  // namespace velto::engine
