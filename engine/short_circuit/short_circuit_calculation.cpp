#include "engine/short_circuit/short_circuit_calculation.h"

#include "core/log/log.h"
#include "engine/calc/column_access.h"
#include "engine/short_circuit/fault_solver.h"
#include "engine/short_circuit/short_circuit_inputs.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <numbers>

namespace velto::engine {

namespace {

const auto& logger() {
  static const auto log = velto::log::get("velto.engine.short_circuit");
  return log;
}

struct Polar {
  double magnitude = 0;
  double angle_deg = 0;
};

// Phase A and the three sequences at each branch end.
constexpr int kCurrentsPerEnd = 4;

// The branch current columns before they are written: ip's a, 1, 2, 0, then iq's.
struct BranchCurrentScratch {
  std::array<std::vector<double>, 2 * kCurrentsPerEnd> magnitude, angle;
};

struct ShortCircuitState {
  ShortCircuitInputs inputs;
  ShortCircuitSolver solver;
  FaultResult fault;  // of the last row of Type 2 or 4
  FaultResult shunt;  // of the last row of Type 0
  BranchCurrentScratch branch_currents;
};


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
  calc::read_column(nonsym, "Type", tasks, &FaultTask::type, std::int64_t{-1});
  calc::read_column(nonsym, "p1", tasks, &FaultTask::node, std::int64_t{0});
  return tasks;
}

constexpr const char* kResultColumns[] = {"r1", "x1", "r2", "x2", "r0", "x0", "i1", "di1", "i2", "di2", "i0", "di0"};

void write_task_result(Table& nonsym, std::size_t row, const FaultResult& r) {
  const double values[] = {r.z1_ohm.real(), r.z1_ohm.imag(), r.z2_ohm.real(), r.z2_ohm.imag(),
                           r.z0_ohm.real(), r.z0_ohm.imag()};
  for (int k = 0; k < 6; ++k) calc::write_cell(nonsym, kResultColumns[k], row, values[k]);
  const Complex currents[] = {r.fault.i1, r.fault.i2, r.fault.i0};
  for (int s = 0; s < 3; ++s) {
    const Polar p = polar_of(currents[s]);
    calc::write_cell(nonsym, kResultColumns[6 + 2 * s], row, p.magnitude);
    calc::write_cell(nonsym, kResultColumns[7 + 2 * s], row, p.angle_deg);
  }
}

void clear_task_results(Table& nonsym) {
  for (const char* column : kResultColumns) calc::write_column_by(nonsym, column, [](std::size_t) { return 0.0; });
}

// vetv: sequence and phase-A currents of both ends; `result` null writes zeros. Equal currents (I2 = I1
// of a one-phase fault, Ia = I1 of a three-phase one) share their polar form. The values are gathered
// column by column, so that both the gathering and the writing walk memory in order.
void write_branch_currents(Table& vetv, const FaultResult* result, BranchCurrentScratch& scratch) {
  const std::size_t n = result ? result->branches.size() : 0;
  for (auto* columns : {&scratch.magnitude, &scratch.angle})
    for (auto& column : *columns) column.resize(n);
  for (std::size_t b = 0; b < n; ++b)
    for (int end = 0; end < 2; ++end) {
      const auto& c = end == 0 ? result->branches[b].start : result->branches[b].end;
      const Polar p1 = polar_of(c.i1);
      const Polar p2 = c.i2 == c.i1 ? p1 : polar_of(c.i2);
      const Polar p0 = polar_of(c.i0);
      const Complex a = c.phase_a();
      const Polar pa = a == c.i1 ? p1 : polar_of(a);
      const Polar* polar[kCurrentsPerEnd] = {&pa, &p1, &p2, &p0};
      for (int k = 0; k < kCurrentsPerEnd; ++k) {
        const std::size_t column = static_cast<std::size_t>(end * kCurrentsPerEnd + k);
        scratch.magnitude[column][b] = polar[k]->magnitude;
        scratch.angle[column][b] = polar[k]->angle_deg;
      }
    }
  static const char* const kNames[] = {"a", "1", "2", "0"};
  for (int end = 0; end < 2; ++end) {
    const std::string suffix = end == 0 ? "_ip" : "_iq";
    for (int k = 0; k < kCurrentsPerEnd; ++k) {
      const std::size_t column = static_cast<std::size_t>(end * kCurrentsPerEnd + k);
      const auto& magnitude = scratch.magnitude[column];
      const auto& angle = scratch.angle[column];
      calc::write_column_by(vetv, std::string("i") + kNames[k] + suffix,
                            [&](std::size_t b) { return b < n ? magnitude[b] : 0.0; });
      calc::write_column_by(vetv, std::string("di") + kNames[k] + suffix,
                            [&](std::size_t b) { return b < n ? angle[b] : 0.0; });
    }
  }
}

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
  read_short_circuit_inputs(workspace.store(), state.inputs);
  const auto prepared = state.solver.prepare(state.inputs);
  if (!prepared) VLOG_WARN(logger(), "Расчёт токов КЗ невозможен: {}", prepared.cause());
  return prepared.ok();
}

double fail(double code, const std::string& text) {
  VLOG_WARN(logger(), "{}", text);
  return code;
}

double calculate_tasks(Workspace& workspace, ShortCircuitState& state) {
  Table& nonsym = workspace.table("nonsym");
  Table& vetv = workspace.table("vetv");
  write_source_voltages(workspace.table("node"), state.inputs.network);
  clear_task_results(nonsym);
  const FaultResult* last_fault = nullptr;
  double answer = kShortCircuitSuccess;
  const auto tasks = read_tasks(nonsym);
  for (std::size_t row = 0; row < tasks.size(); ++row) {
    const auto& task = tasks[row];
    const std::string name = fmt::format("КЗ {}/{} в узле {}", task.num, task.num_ns, task.node);
    if (task.type != 0 && task.type != 2 && task.type != 4) {
      answer = fail(kShortCircuitUnknownType, fmt::format("{}: вид несимметрии {} не поддерживается", name, task.type));
      break;
    }
    const int f = state.solver.node_index(task.node);
    if (f < 0 || !state.solver.node_in_service(f)) {
      answer = fail(kShortCircuitBadNode, fmt::format("{}: {}", name, f < 0 ? "узел не найден" : "узел отключён"));
      break;
    }
    const auto kind = static_cast<FaultKind>(task.type);
    FaultResult& result = kind == FaultKind::Shunt ? state.shunt : state.fault;
    if (!state.solver.solve(f, kind, result)) {
      answer = fail(kShortCircuitNotCalculable, fmt::format("{}: ошибка решения системы уравнений", name));
      break;
    }
    write_task_result(nonsym, row, result);
    if (kind != FaultKind::Shunt) last_fault = &state.fault;
    if (!state.solver.node_earthed_positive(f))
      VLOG_INFO(logger(), "{}: к узлу не подключены источники, токи КЗ равны 0", name);
    else if (kind == FaultKind::OnePhase && !state.solver.node_earthed_zero(f))
      VLOG_INFO(logger(), "{}: нет пути нулевой последовательности на землю, ток однофазного КЗ равен 0", name);
  }
  write_branch_currents(vetv, answer == kShortCircuitSuccess ? last_fault : nullptr, state.branch_currents);
  return answer;
}

}  // namespace

std::vector<double> calculate_short_circuits(Workspace& workspace, const NonsymmShuntArgs& args) {
  auto& state = workspace.calculation_state<ShortCircuitState>();
  if (args.non_symm_type != kFaultFromTable)
    return {fail(kShortCircuitUnknownType,
                 fmt::format("nonsymm_shunt: вид несимметрии {} не поддерживается (задаётся таблицей nonsym)",
                             args.non_symm_type))};
  if (args.param != "i" && args.param != "a")
    return {fail(kShortCircuitUnknownParam, fmt::format("nonsymm_shunt: неизвестный параметр \"{}\"", args.param))};
  if (!prepare(workspace, state)) return {kShortCircuitNotCalculable};
  if (args.param == "i") return {kShortCircuitSuccess};
  return {calculate_tasks(workspace, state)};
}

long short_circuit_factorisations(Workspace& workspace) {
  return workspace.calculation_state<ShortCircuitState>().solver.factorisations();
}

void install_short_circuit_calculation(CalculationHooks& hooks) { hooks.nonsymm_shunt = calculate_short_circuits; }

}  // namespace velto::engine
