/*
 * Moves the model along a loading trajectory and looks for the last point at which the regime
 * still balances. Initialisation reads the base values and increments and calculates the starting
 * regime; each step then writes base plus λ times increment, calculates, and either accepts the
 * point or halves the step. Progress lives in a state kept by the workspace between calls, so a
 * caller can advance one step at a time. The start values of the last balanced point are saved
 * after every success and put back before every trial, which keeps a failed calculation from
 * spoiling the next one.
 */
#include "engine/trajectory/loading_trajectory.h"

#include "core/log/log.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/calc/column_access.h"
#include "engine/trajectory/absent_keys.h"
#include "engine/trajectory/control_values.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <unordered_map>

namespace velto::engine {

namespace {

const auto& loading_trajectory_logger() {
  static const auto log = velto::log::get("velto.engine.trajectory");
  return log;
}

constexpr int kDefaultSteps = 100;
constexpr double kDefaultStep = 1.0;
constexpr double kDefaultSmallestStep = 0.01;

// These defaults stand when ut_common is missing or empty, and for a step, limit or smallest step
// that is not usable.
struct LoadingSettings {
  int type = kUtTypeStandard;
  int steps = kDefaultSteps;
  double step = kDefaultStep;
  double smallest_step = kDefaultSmallestStep;
  int describe_control = 0;
  int add_control = 0;
};

// Columns of node that a trajectory row moves, in ut_node and node alike.
constexpr std::array<const char*, 5> kNodeFields = {"pn", "qn", "pg", "qg", "vzd"};

// Row numbers and base values are taken once, at initialisation. Rows of node must therefore keep
// their places until the loading is initialised again, or the increments would go to other nodes.
struct NodeMove {
  std::size_t row = 0;  // in node
  std::array<double, 5> base{}, increment{};
};

struct GeneratorMove {
  std::size_t row = 0;  // in Generator
  double base = 0, increment = 0;
};

// Survives between calls of step_loading. A halved step stays halved for the later steps, and only
// a new initialisation brings back the configured one.
struct TrajectoryState {
  bool initialised = false;
  int status = kUtNotStarted;
  int end_answer = kStepCompleted;  // repeated by a "z" after the end
  double lambda = 0;
  double step = kDefaultStep;
  int steps = 0;
  std::vector<NodeMove> nodes;
  std::vector<GeneratorMove> generators;
  // The start values of the last balanced point, put back before a retry.
  std::vector<double> vras, delta, qg;
};

TrajectoryState& trajectory_state(Workspace& ws) { return ws.calculation_state<TrajectoryState>(); }

// Read anew on every "z", so a changed type, step limit or smallest step takes effect during a
// loading. The initial step is used by initialise alone, so changing it later has no effect on a
// running one.
LoadingSettings read_settings(const TableStore& store) {
  LoadingSettings s;
  const Table* t = store.find_table("ut_common");
  if (!t || t->rows() == 0) return s;
  s.type = calc::cell_number(*t, "tip", 0, 0) == kUtTypeFast ? kUtTypeFast : kUtTypeStandard;
  const double steps = calc::cell_number(*t, "iter", 0, kDefaultSteps);
  const double step = calc::cell_number(*t, "step", 0, kDefaultStep);
  const double smallest = calc::cell_number(*t, "eps", 0, kDefaultSmallestStep);
  // The cap comes before the cast because converting a double beyond the range of int is
  // undefined. 2.9 gives 2 steps, while 0.5 is below 1 and leaves the default of 100.
  if (std::isfinite(steps) && steps >= 1) s.steps = static_cast<int>(std::min(steps, 1e6));
  if (std::isfinite(step) && step > 0) s.step = step;
  if (std::isfinite(smallest) && smallest > 0) s.smallest_step = smallest;
  // 0 means yes here, and any other number is reduced to 1.
  s.describe_control = calc::cell_number(*t, "kv", 0, 0) == 0 ? 0 : 1;
  s.add_control = calc::cell_number(*t, "add_kv", 0, 0) == 0 ? 0 : 1;
  return s;
}

// The state is set even when ut_common is missing; loading_parameter answers the status from the
// state, not from the table.
void write_status(Workspace& ws, TrajectoryState& state, int status) {
  state.status = status;
  if (Table* t = ws.store().find_table("ut_common")) calc::write_cell(*t, "status", 0, status);
}

// When a key repeats, emplace keeps its first row.
std::unordered_map<std::int64_t, std::size_t> rows_by_key(const Table& table, const char* key) {
  std::unordered_map<std::int64_t, std::size_t> rows;
  calc::read_column_by(table, key, 0, [&](std::size_t i, double v) { rows.emplace(static_cast<std::int64_t>(v), i); });
  return rows;
}

// Trajectory rows in service: (key, row of the trajectory table).
std::vector<std::pair<std::int64_t, std::size_t>> active_rows(const Table& table, const char* key) {
  std::vector<std::pair<std::int64_t, std::size_t>> out;
  std::vector<double> keys(table.rows()), on(table.rows());
  calc::read_column_by(table, key, 0, [&](std::size_t i, double v) { keys[i] = v; });
  calc::read_column_by(table, "sta", 0, [&](std::size_t i, double v) { on[i] = v == 0; });
  for (std::size_t i = 0; i < table.rows(); ++i)
    if (on[i]) out.emplace_back(static_cast<std::int64_t>(keys[i]), i);
  return out;
}

// One of the two trajectory tables is enough; only the lack of both raises. The bases are whatever
// the model holds at this moment, so this has to run before any point is applied.
void read_trajectory(Workspace& ws, TrajectoryState& state) {
  const Table* ut_node = ws.store().find_table("ut_node");
  const Table* ut_gen = ws.store().find_table("ut_Gen");
  if (!ut_node && !ut_gen)
    throw RastrEngineError("Не найдена таблица траектории утяжеления ut_node (загрузите файл траектории .ut2)");
  state.nodes.clear();
  state.generators.clear();
  if (ut_node) {
    const Table& node = ws.table("node");
    const auto at = rows_by_key(node, "ny");
    AbsentKeys absent;
    for (const auto& [ny, row] : active_rows(*ut_node, "ny")) {
      const auto it = at.find(ny);
      if (it == at.end()) {
        absent.add(ny);
        continue;
      }
      NodeMove move;
      move.row = it->second;
      for (std::size_t f = 0; f < kNodeFields.size(); ++f) {
        // Two different rows are involved: the base comes from the node's row in node, the
        // increment from the trajectory's own row in ut_node.
        move.base[f] = calc::cell_number(node, kNodeFields[f], it->second, 0);
        move.increment[f] = calc::cell_number(*ut_node, kNodeFields[f], row, 0);
      }
      state.nodes.push_back(move);
    }
    if (!absent.empty())
      VLOG_WARN(loading_trajectory_logger(), "Траектория утяжеления: {}, они пропущены", absent.text("узлов ut_node"));
  }
  if (ut_gen) {
    const Table* generators = ws.store().find_table("Generator");
    // Without a Generator table the map is empty, so every active ut_Gen row counts as absent and
    // generators is not dereferenced below.
    const auto at = generators ? rows_by_key(*generators, "Num") : decltype(rows_by_key(*ut_gen, "Num")){};
    AbsentKeys absent;
    for (const auto& [num, row] : active_rows(*ut_gen, "Num")) {
      const auto it = at.find(num);
      if (it == at.end()) {
        absent.add(num);
        continue;
      }
      state.generators.push_back({it->second, calc::cell_number(*generators, "P", it->second, 0),
                                  calc::cell_number(*ut_gen, "P", row, 0)});
    }
    if (!absent.empty())
      VLOG_WARN(loading_trajectory_logger(), "Траектория утяжеления: {}, они пропущены", absent.text("генераторов ut_Gen"));
  }
}

// Values are computed from the base rather than added to the current cell, so retries and rounding
// do not accumulate: base 100 with increment 10 gives 125 at λ = 2.5, however many trials came
// before. A cell with a zero increment is not written at all.
void apply_point(Workspace& ws, const TrajectoryState& state, double lambda) {
  Table& node = ws.table("node");
  for (const auto& m : state.nodes)
    for (std::size_t f = 0; f < kNodeFields.size(); ++f)
      if (m.increment[f] != 0) calc::write_cell(node, kNodeFields[f], m.row, m.base[f] + lambda * m.increment[f]);
  if (state.generators.empty()) return;
  Table& generators = ws.table("Generator");
  for (const auto& g : state.generators)
    if (g.increment != 0) calc::write_cell(generators, "P", g.row, g.base + lambda * g.increment);
}

// Call it only after a balanced calculation, since these values become the starting point of every
// later trial.
void keep_start(Workspace& ws, TrajectoryState& state) {
  const Table& node = ws.table("node");
  state.vras = node.numbers("vras");
  state.delta = node.numbers("delta");
  state.qg = node.numbers("qg");
}

// Must run before apply_point: both write qg, and for nodes with a qg increment the trajectory's
// value has to win. If node has changed its row count since the values were kept, they no longer
// fit and nothing is put back.
void restore_start(Workspace& ws, const TrajectoryState& state) {
  Table& node = ws.table("node");
  if (state.vras.size() != node.rows()) return;
  node.set_numbers("vras", state.vras);
  node.set_numbers("delta", state.delta);
  node.set_numbers("qg", state.qg);
}

// Starts from a fresh state, so λ, the step count and an earlier end are forgotten. The bases are
// read before the calculation and therefore hold the values as they were given, not its results.
int initialise(Workspace& ws, TrajectoryState& state) {
  state = TrajectoryState{};
  read_trajectory(ws, state);
  state.step = read_settings(ws.store()).step;
  // initialised stays false on this path, so the next "z" tries the initialisation again.
  if (ws.rgm("") != 0) {
    VLOG_WARN(loading_trajectory_logger(), "Утяжеление: исходный режим не сбалансирован");
    write_status(ws, state, kUtNotStarted);
    return kStepNotBalanced;
  }
  keep_start(ws, state);
  state.initialised = true;
  write_status(ws, state, kUtInProgress);
  VLOG_INFO(loading_trajectory_logger(), "Утяжеление: узлов траектории {}, генераторов {}", state.nodes.size(), state.generators.size());
  return kStepSuccess;
}

// Keeps the answer so that a later "z" can repeat it without moving the model.
int complete(Workspace& ws, TrajectoryState& state, int answer, const char* why) {
  write_status(ws, state, kUtCompleted);
  state.end_answer = answer;
  VLOG_INFO(loading_trajectory_logger(), "Утяжеление завершено ({}): λ = {:.6g}, шагов {}", why, state.lambda, state.steps);
  return answer;
}

// One accepted step, with step halving; answers SUCCESS, COMPLETED or STEPS_USED_UP.
int make_step(Workspace& ws, TrajectoryState& state, const LoadingSettings& settings) {
  // With h = 1 and eps = 0.01 a point that keeps failing is tried at steps 1, 0.5, 0.25 and so on
  // down to 0.015625; the next half, 0.0078125, is below eps and ends the search.
  while (true) {
    const double trial = state.lambda + state.step;
    restore_start(ws, state);
    apply_point(ws, state, trial);
    if (ws.rgm("") == 0) {
      state.lambda = trial;
      ++state.steps;
      keep_start(ws, state);
      // Tested after the step is accepted, so the last allowed step counts and the model stays at
      // its balanced point.
      if (state.steps >= settings.steps) return complete(ws, state, kStepStepsUsedUp, "шаги исчерпаны, предел не достигнут");
      return kStepSuccess;
    }
    state.step /= 2;
    VLOG_DEBUG(loading_trajectory_logger(), "Утяжеление: режим при λ = {:.6g} не сбалансирован, шаг уменьшен до {:.6g}", trial, state.step);
    if (state.step < settings.smallest_step) break;
  }
  // The limit: back to the last balanced point.
  restore_start(ws, state);
  // state.lambda still holds the last accepted value, as a failed trial does not touch it. The
  // model is calculated again so that its results belong to that point and not to the failed
  // trial; a failure here is only logged, and the answer stays COMPLETED.
  apply_point(ws, state, state.lambda);
  if (ws.rgm("") != 0) VLOG_WARN(loading_trajectory_logger(), "Утяжеление: режим в предельной точке λ = {:.6g} не пересчитан", state.lambda);
  return complete(ws, state, kStepCompleted, "достигнут предел");
}

}  // namespace

// A "z" without an earlier "i" initialises first and then makes its step in the same call.
int step_loading(Workspace& ws, const std::string& param) {
  auto& state = trajectory_state(ws);
  if (param == "i") return initialise(ws, state);
  if (param != "z") throw RastrEngineError(fmt::format("step_ut: неизвестный параметр \"{}\"", param));
  // Only "i" leaves the completed state, because it is handled above this test.
  if (state.status == kUtCompleted) return state.end_answer;
  if (!state.initialised) {
    if (const int answer = initialise(ws, state); answer != kStepSuccess) return answer;
  }
  const auto settings = read_settings(ws.store());
  int answer = make_step(ws, state, settings);
  // The loop ends because each success raises the step count, and make_step stops answering
  // SUCCESS once the limit is reached.
  if (settings.type == kUtTypeFast)
    while (answer == kStepSuccess) answer = make_step(ws, state, settings);
  return answer;
}

// The first three codes are read from ut_common at the time of the call; the status comes from the
// running state.
int loading_parameter(Workspace& ws, int code) {
  const auto settings = read_settings(ws.store());
  switch (code) {
    case kUtDescriptionControl: return settings.describe_control;
    case kUtAddControl: return settings.add_control;
    case kUtType: return settings.type;
    case kUtStatus: return trajectory_state(ws).status;
    default: throw RastrEngineError(fmt::format("ut_Param: неизвестный параметр {}", code));
  }
}

// After the limit is found this is λ of the last balanced point, not of the trial that failed.
double loading_lambda(Workspace& ws) { return trajectory_state(ws).lambda; }

// Fills the stepping and controlled-value entries only. Stepping itself calls ws.rgm, so the
// regime calculation has to be available as well.
void install_loading_trajectory(CalculationHooks& hooks) {
  hooks.step_ut = step_loading;
  hooks.ut_param = loading_parameter;
  hooks.ut_form_control = form_control_description;
  hooks.clear_control = clear_control_values;
  hooks.add_control = add_control_values;
}

}  // namespace velto::engine
