/*
 * Runs the regime calculation and the section sensitivities on state kept with the workspace. A
 * regime run reads the tables, solves, stores the report and writes results back unless the solve
 * failed. Sensitivities go in order: start, add lines, write, end. They share the network
 * description and the power flow's model with the regime run, which therefore ends an open session
 * before it begins.
 */
#include "engine/regime/regime_calculation.h"

#include "core/log/log.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/calc/column_access.h"
#include "engine/regime/network_input_check.h"
#include "engine/regime/power_flow.h"
#include "engine/regime/regime_tables.h"
#include "engine/regime/section_sensitivity.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <optional>

namespace velto::engine {

namespace {

const auto& regime_calculation_logger() {
  static const auto log = velto::log::get("velto.engine.regime");
  return log;
}

// What the regime module keeps between calls of one workspace: the network description and the
// solver with its structure and symbolic analysis.
struct RegimeCalculationState {
  Network network;
  PowerFlow power_flow;
  GroupBalances balances;
  SectionSensitivity sensitivity;
  std::vector<double> dr_p;
  // Empty until the first calculation. last_regime_report hands out a pointer into it, so the next
  // calculation replaces what that pointer shows.
  std::optional<RegimeReport> last_report;
};

RegimeCalculationState& state_of(Workspace& workspace) { return workspace.calculation_state<RegimeCalculationState>(); }

constexpr int kSectionFlowKind = 4;

}  // namespace

const RegimeReport* last_regime_report(Workspace& workspace) {
  // Bound by reference: the returned pointer must lead into the workspace's state, not to a local
  // copy.
  const auto& report = state_of(workspace).last_report;
  return report ? &*report : nullptr;
}

int calculate_regime(Workspace& workspace, const std::string& param) {
  auto& state = state_of(workspace);
  // Must come before the read, which overwrites the network that an open sensitivity session was
  // started from.
  state.sensitivity.end();
  read_network(workspace.store(), state.network);
  auto settings = read_regime_settings(workspace.store());
  // The letter counts anywhere in the parameter and only in lower case.
  settings.flat_start = param.find('p') != std::string::npos;
  // The report is stored whatever its code, so a failed run is visible to last_regime_report too.
  // solve finishes before emplace drops the old report.
  const auto& report = state.last_report.emplace(state.power_flow.solve(state.network, settings));
  switch (report.code) {
    case RegimeCode::Converged:
      VLOG_DEBUG(regime_calculation_logger(), "Режим рассчитан: итераций {}, небаланс {:.6g} МВт", report.iterations,
                 report.max_mismatch_mva);
      break;
    case RegimeCode::NotConverged:
      VLOG_WARN(regime_calculation_logger(), "Режим не сходится: {} (итераций {}, небаланс {:.6g} МВт)", report.cause,
                report.iterations, report.max_mismatch_mva);
      break;
    // Leaves before the write, so the tables keep their earlier values; NotConverged goes on and
    // writes its last iterate.
    case RegimeCode::Failed:
      VLOG_WARN(regime_calculation_logger(), "Режим не рассчитан: {}", report.cause);
      return static_cast<int>(RegimeCode::Failed);
  }
  if (report.unsupplied_nodes > 0)
    VLOG_INFO(regime_calculation_logger(), "Отключены узлы без питания: {}", report.unsupplied_nodes);
  write_regime_results(workspace.store(), state.network, state.power_flow, state.balances);
  return static_cast<int>(report.code);
}

void start_sensitivities(Workspace& workspace, const std::string& /*param*/) {
  auto& state = state_of(workspace);
  read_network(workspace.store(), state.network);
  if (auto started = state.sensitivity.start(state.network, state.power_flow.model()); !started)
    throw RastrEngineError("Не удалось сформировать матрицу Якоби: " + started.cause());
}

void add_sensitivity_line(Workspace& workspace, int kind, double dv, long ip, long iq, long np) {
  auto& state = state_of(workspace);
  if (kind != kSectionFlowKind)
    throw RastrEngineError(fmt::format("sensiv_back: вид параметра {} не поддерживается", kind));
  if (!state.sensitivity.started()) throw RastrEngineError("sensiv_back: матрица Якоби не сформирована");
  // A line that matches no branch only warns, so the remaining lines of a section can still be
  // added.
  if (state.sensitivity.add_branch_flow(state.network, ip, iq, np, dv) == 0)
    VLOG_WARN(regime_calculation_logger(), "sensiv_back: нет ветви {}-{}-{}", ip, iq, np);
}

void write_sensitivities(Workspace& workspace, const std::string& /*param*/) {
  auto& state = state_of(workspace);
  if (auto solved = state.sensitivity.solve(state.dr_p); !solved)
    throw RastrEngineError("Ошибка расчёта чувствительности: " + solved.cause());
  Table& nodes = workspace.table("node");
  // Rows beyond the end of the solution get 0 instead of reading past the vector.
  calc::write_column_by(nodes, "dr_p", [&](std::size_t i) { return i < state.dr_p.size() ? state.dr_p[i] : 0.0; });
}

void end_sensitivities(Workspace& workspace) { state_of(workspace).sensitivity.end(); }

std::optional<std::string> refused_regime_data(const std::function<const Table*(std::string_view)>& table) {
  const Table* nodes = table("node");
  if (!nodes) return std::nullopt;
  Network network;
  // Reads into a local network, so checking a loaded model leaves the workspace's kept state
  // alone. A null vetv or Generator gives an empty list.
  read_network(*nodes, table("vetv"), table("Generator"), network);
  // Both checks run before the loop starts; a repeated node is reported ahead of a non-number.
  for (const Outcome& fault : {first_repeated_node(network), first_non_number(network)})
    if (!fault) return fault.cause();
  return std::nullopt;
}

void install_regime_calculations(CalculationHooks& hooks) {
  hooks.refused_data = refused_regime_data;
  hooks.rgm = calculate_regime;
  hooks.sensiv_start = start_sensitivities;
  hooks.sensiv_back = add_sensitivity_line;
  hooks.sensiv_write = write_sensitivities;
  hooks.sensiv_end = end_sensitivities;
}

}  // namespace velto::engine
