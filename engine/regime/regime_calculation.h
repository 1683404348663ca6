#pragma once
// The workspace calculations of the regime module: rgm and the section sensitivities sensiv_*.

#include "engine/regime/regime_result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velto::engine {

class Table;
class Workspace;
struct CalculationHooks;

// The report of the workspace's last rgm, or null before the first.
const RegimeReport* last_regime_report(Workspace& workspace);

// rgm: the regime from the model tables, results written back. "p" starts flat. Answers 0 when it
// converged, 1 when it did not (the last iterate is written), 2 when it could not be calculated
// (nothing is written); the cause goes to the log.
int calculate_regime(Workspace& workspace, const std::string& param);
// The fault of a loaded model's node, vetv and Generator rows that no regime can take (a node given
// twice, a value that is not a number); none when the load brings no node table.
std::optional<std::string> refused_regime_data(const std::function<const Table*(std::string_view)>& table);

// sensiv_start: forms and factorises the Jacobian at the regime in the tables.
void start_sensitivities(Workspace& workspace, const std::string& param);
// sensiv_back: kind 4 adds dv × the active flow of the branches ip–iq (np 0: all parallels).
void add_sensitivity_line(Workspace& workspace, int kind, double dv, long ip, long iq, long np);
// sensiv_write: solves and writes node.dr_p.
void write_sensitivities(Workspace& workspace, const std::string& param);
// sensiv_end: frees the matrices.
void end_sensitivities(Workspace& workspace);

void install_regime_calculations(CalculationHooks& hooks);

}  // namespace velto::engine
