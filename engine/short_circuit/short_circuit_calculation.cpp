/*
 * Runs the fault tasks of a workspace: it brings the solver up to date with the tables, solves the
 * rows of nonsym one by one, and writes the results back. Solver, inputs and the last results live
 * in a state kept by the workspace, so a later call on unchanged tables goes straight to the
 * tasks. Rows are handled in order and the first failure stops the run; the branch currents are
 * written once, after the loop, from the last fault solved.
 */
#include "engine/short_circuit/short_circuit_calculation.h"

#include "core/log/log.h"
#include "engine/calc/column_access.h"
#include "engine/short_circuit/branch_current_columns.h"
#include "engine/short_circuit/fault_solver.h"
#include "engine/short_circuit/short_circuit_inputs.h"
#include "engine/store/table_stamps.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>

namespace velto::engine {

namespace {

const auto& short_circuit_calculation_logger() {
  static const auto log = velto::log::get("velto.engine.short_circuit");
  return log;
}

struct Polar {
  double magnitude = 0;
  double angle_deg = 0;
};

// The tables the inputs are read from.
constexpr std::string_view kInputTables[] = {"node", "vetv", "Generator"};

struct ShortCircuitState {
  ShortCircuitInputs inputs;
  ShortCircuitSolver solver;
  // The input tables as the last call that prepared the solver left them (its own results
  // written): while they stay so, the prepared network is theirs and is not read again.
  std::optional<TableStamps> unchanged;
  FaultResult fault;  // of the last row of Type 2 or 4
  FaultResult shunt;  // of the last row of Type 0
  BranchCurrentColumns branch_currents;
};


// Zero and non-finite values both give magnitude 0 and angle 0, so no NaN or infinity reaches the
// tables. For example, 3 − j4 gives 5 and about −53.13°.
Polar polar_of(Complex c) {
  if (c.real() == 0 && c.imag() == 0) return {};
  const double m = std::sqrt(std::norm(c));
  if (!std::isfinite(m)) return {};
  return {m, std::arg(c) * 180.0 / std::numbers::pi};
}

// One fault task row of nonsym.
struct FaultTask {
  std::int64_t num = 0, num_ns = 0, type = 0, node = 0;
};

std::vector<FaultTask> read_tasks(const Table& nonsym) {
  std::vector<FaultTask> tasks(nonsym.rows());
  calc::read_column(nonsym, "Num", tasks, &FaultTask::num, std::int64_t{0});
  calc::read_column(nonsym, "NumNS", tasks, &FaultTask::num_ns, std::int64_t{0});
  // The default is −1 and not 0, because 0 is a valid Type: without the column, rows are refused
  // as unknown instead of being solved as Type 0.
  calc::read_column(nonsym, "Type", tasks, &FaultTask::type, std::int64_t{-1});
  calc::read_column(nonsym, "p1", tasks, &FaultTask::node, std::int64_t{0});
  return tasks;
}

// write_task_result addresses these by position: six impedance parts first, then magnitude and
// angle pairs in the order I1, I2, I0. Reordering the names would put values into the wrong
// columns.
constexpr const char* kResultColumns[] = {"r1", "x1", "r2", "x2", "r0", "x0", "i1", "di1", "i2", "di2", "i0", "di0"};

void write_task_result(Table& nonsym, std::size_t row, const FaultResult& r) {
  const double values[] = {r.z1_ohm.real(), r.z1_ohm.imag(), r.z2_ohm.real(), r.z2_ohm.imag(),
                           r.z0_ohm.real(), r.z0_ohm.imag()};
  for (int k = 0; k < 6; ++k) calc::write_cell(nonsym, kResultColumns[k], row, values[k]);
  const Complex currents[] = {r.fault.i1, r.fault.i2, r.fault.i0};
  for (int s = 0; s < 3; ++s) {
    const Polar p = polar_of(currents[s]);
    // For I2, s = 1 selects entries 8 and 9, which are i2 and di2.
    calc::write_cell(nonsym, kResultColumns[6 + 2 * s], row, p.magnitude);
    calc::write_cell(nonsym, kResultColumns[7 + 2 * s], row, p.angle_deg);
  }
}

void clear_task_results(Table& nonsym) {
  for (const char* column : kResultColumns) calc::write_column_by(nonsym, column, [](std::size_t) { return 0.0; });
}

// A node of 110 kV in service gets 1.1 · 110 / √3 ≈ 69.86 kV in vras1 and 121 kV in vras1L; a node
// out of service gets 0 in both.
void write_source_voltages(Table& node, const Network& network) {
  const auto& nodes = network.nodes;
  auto phase = [&](std::size_t i) {
    return i < nodes.size() && nodes[i].in_service ? kVoltageFactor * nodes[i].nominal_kv / std::numbers::sqrt3 : 0.0;
  };
  calc::write_column_by(node, "vras1", phase);
  calc::write_column_by(node, "vras1L", [&](std::size_t i) { return phase(i) * std::numbers::sqrt3; });
  calc::write_column_by(node, "delta1", [](std::size_t) { return 0.0; });
}

bool prepare(Workspace& workspace, ShortCircuitState& state) {
  if (state.unchanged && *state.unchanged == TableStamps(workspace.store(), kInputTables)) return true;
  // Dropped before reading, so that after a failed preparation the next call reads the tables
  // again instead of trusting a network that was never completed.
  state.unchanged.reset();
  read_short_circuit_inputs(workspace.store(), state.inputs);
  const auto prepared = state.solver.prepare(state.inputs);
  if (!prepared) VLOG_WARN(short_circuit_calculation_logger(), "Расчёт токов КЗ невозможен: {}", prepared.cause());
  return prepared.ok();
}

double fail(double code, const std::string& text) {
  VLOG_WARN(short_circuit_calculation_logger(), "{}", text);
  return code;
}

double calculate_tasks(Workspace& workspace, ShortCircuitState& state) {
  Table& nonsym = workspace.table("nonsym");
  Table& vetv = workspace.table("vetv");
  write_source_voltages(workspace.table("node"), state.inputs.network);
  // Clearing comes before the loop because a failure leaves it early: the failing row and those
  // after it then show zeros, not results of an earlier run.
  clear_task_results(nonsym);
  FaultResult* last_fault = nullptr;
  double answer = kShortCircuitSuccess;
  const auto tasks = read_tasks(nonsym);
  for (std::size_t row = 0; row < tasks.size(); ++row) {
    const auto& task = tasks[row];
    const std::string name = fmt::format("КЗ {}/{} в узле {}", task.num, task.num_ns, task.node);
    // Checked before the cast to FaultKind below, so only values that the enum names reach the
    // solver.
    if (task.type != 0 && task.type != 2 && task.type != 4) {
      answer = fail(kShortCircuitUnknownType, fmt::format("{}: вид несимметрии {} не поддерживается", name, task.type));
      break;
    }
    const int f = state.solver.node_index(task.node);
    // The order of the two tests matters: node_in_service uses f as an index and must not see −1.
    if (f < 0 || !state.solver.node_in_service(f)) {
      answer = fail(kShortCircuitBadNode, fmt::format("{}: {}", name, f < 0 ? "узел не найден" : "узел отключён"));
      break;
    }
    const auto kind = static_cast<FaultKind>(task.type);
    // Type 0 rows get a result of their own, so one that follows a fault row does not overwrite
    // the fault whose branch currents are still to be written.
    FaultResult& result = kind == FaultKind::Shunt ? state.shunt : state.fault;
    if (!state.solver.solve(f, kind, result)) {
      answer = fail(kShortCircuitNotCalculable, fmt::format("{}: ошибка решения системы уравнений", name));
      break;
    }
    write_task_result(nonsym, row, result);
    if (kind != FaultKind::Shunt) last_fault = &state.fault;
    // A missing source or earth path is only logged: the row counts as solved, its currents are 0,
    // and the answer stays a success.
    if (!state.solver.node_earthed_positive(f))
      VLOG_INFO(short_circuit_calculation_logger(), "{}: к узлу не подключены источники, токи КЗ равны 0", name);
    else if (kind == FaultKind::OnePhase && !state.solver.node_earthed_zero(f))
      VLOG_INFO(short_circuit_calculation_logger(), "{}: нет пути нулевой последовательности на землю, ток однофазного КЗ равен 0", name);
  }
  // After a failure the pointer passed is null even if earlier rows were solved, so vetv never
  // shows the currents of an incomplete run, while nonsym keeps the rows already done.
  state.branch_currents.write(vetv, answer == kShortCircuitSuccess ? last_fault : nullptr);
  return answer;
}

}  // namespace

std::vector<double> calculate_short_circuits(Workspace& workspace, const NonsymmShuntArgs& args) {
  auto& state = workspace.calculation_state<ShortCircuitState>();
  // Both arguments are checked before anything is read, so a refused call leaves the tables and
  // the prepared network as they were.
  if (args.non_symm_type != kFaultFromTable)
    return {fail(kShortCircuitUnknownType,
                 fmt::format("nonsymm_shunt: вид несимметрии {} не поддерживается (задаётся таблицей nonsym)",
                             args.non_symm_type))};
  if (args.param != "i" && args.param != "a")
    return {fail(kShortCircuitUnknownParam, fmt::format("nonsymm_shunt: неизвестный параметр \"{}\"", args.param))};
  if (!prepare(workspace, state)) return {kShortCircuitNotCalculable};
  const double answer = args.param == "i" ? kShortCircuitSuccess : calculate_tasks(workspace, state);
  // Stamped after the results are written, since node and vetv are both inputs and outputs: an
  // earlier stamp would differ on the next call and force a new read. A failed task still gets
  // here, because the prepared network remains valid.
  state.unchanged.emplace(workspace.store(), kInputTables);
  return {answer};
}

// The count accumulates over the life of the workspace's state, so a single calculation is
// measured as the difference between two readings.
long short_circuit_factorisations(Workspace& workspace) {
  return workspace.calculation_state<ShortCircuitState>().solver.factorisations();
}

void install_short_circuit_calculation(CalculationHooks& hooks) { hooks.nonsymm_shunt = calculate_short_circuits; }

}  // namespace velto::engine
