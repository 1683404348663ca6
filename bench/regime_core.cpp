// Power-flow core on public networks: one solve from the case's stored voltages (structure and
// symbolic analysis reused, as in a warm process).

#include "engine/regime/power_flow.h"
#include "engine/regime/reduced_jacobian.h"
#include "engine/regime/triangular_factors.h"
#include "support/matpower/matpower_network.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace velto;

// Without the kept factorisation every solve takes the full Newton path from the stored voltages, the
// symbolic analysis reused. With it the same network solved again starts from the kept solution and
// takes no step: that figure is of the checks, flows and write-back alone.
void solve_case(benchmark::State& state, const char* name, bool kept) {
  const auto base = test::load_matpower_network(test::grids_dir() / (std::string(name) + ".m"));
  engine::PowerFlow pf;
  pf.use_kept_factorisation(kept);
  engine::RegimeSettings settings;
  settings.tolerance_mva = test::kReferenceToleranceMva;
  auto net = base;
  pf.solve(net, settings);
  int iterations = 0;
  for (auto _ : state) {
    net = base;
    const auto report = pf.solve(net, settings);
    iterations = report.iterations;
    if (report.code != engine::RegimeCode::Converged) state.SkipWithError("not converged");
  }
  state.counters["iterations"] = iterations;
}

// The first solve of a network in a new solver: the symbolic analysis and the first factorisation
// with pivoting are made there.
void first_solve(benchmark::State& state, const char* name) {
  const auto base = test::load_matpower_network(test::grids_dir() / (std::string(name) + ".m"));
  engine::RegimeSettings settings;
  settings.tolerance_mva = test::kReferenceToleranceMva;
  int iterations = 0;
  for (auto _ : state) {
    auto net = base;
    engine::PowerFlow pf;
    const auto report = pf.solve(net, settings);
    iterations = report.iterations;
    if (report.code != engine::RegimeCode::Converged) state.SkipWithError("not converged");
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK_CAPTURE(first_solve, case9241pegase, "case9241pegase")->Unit(benchmark::kMillisecond);

constexpr std::size_t kOutages = 400;

engine::Network converged_pegase(double tolerance_mva) {
  auto net = test::load_matpower_network(test::grids_dir() / "case9241pegase.m");
  engine::PowerFlow pf;
  engine::RegimeSettings settings;
  settings.tolerance_mva = tolerance_mva;
  pf.solve(net, settings);
  return net;
}

// N-1 over the first 400 branch outages from the converged base (open, solve, restore), on the full
// Newton path or on the kept factorisation.
void outages(benchmark::State& state, bool kept, double tolerance_mva) {
  const auto base = converged_pegase(tolerance_mva);
  auto net = base;
  engine::PowerFlow pf;
  pf.use_kept_factorisation(kept);
  engine::RegimeSettings settings;
  settings.tolerance_mva = tolerance_mva;
  pf.solve(net, settings);
  int diverged = 0, islanded = 0, total = 0, iterations = 0;
  double islanded_s = 0;
  for (auto _ : state) {
    diverged = islanded = total = iterations = 0;
    islanded_s = 0;
    for (std::size_t b = 0; b < kOutages && b < net.branches.size(); ++b) {
      const auto started = std::chrono::steady_clock::now();
      net.branches[b].state = 1;
      const auto report = pf.solve(net, settings);
      ++total;
      if (report.code != engine::RegimeCode::Converged) ++diverged;
      iterations += report.iterations;
      // A calculation writes nodes and generators only.
      net.branches[b].state = base.branches[b].state;
      net.nodes = base.nodes;
      net.generators = base.generators;
      if (report.unsupplied_nodes > 0) {
        ++islanded;
        islanded_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      }
    }
  }
  state.counters["per_outage_ms"] = benchmark::Counter(total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["islanded_ms_each"] = islanded > 0 ? islanded_s * 1e3 / islanded : 0.0;
  state.counters["diverged"] = diverged;
  state.counters["islanded"] = islanded;
  state.counters["iterations"] = double(iterations) / total;
  state.counters["analyses"] = pf.model().newton().analyses();
  state.counters["kept"] = pf.kept_factorisation_solves();
}
BENCHMARK_CAPTURE(outages, full_1e-4MW, false, test::kReferenceToleranceMva)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(outages, kept_1e-4MW, true, test::kReferenceToleranceMva)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(outages, full_1MW, false, 1.0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(outages, kept_1MW, true, 1.0)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same outages on both paths (untimed): the largest differences of their results.
void outage_differences(benchmark::State& state) {
  const auto base = converged_pegase(test::kReferenceToleranceMva);
  engine::PowerFlow full, kept;
  full.use_kept_factorisation(false);
  engine::RegimeSettings settings;
  settings.tolerance_mva = test::kReferenceToleranceMva;
  auto a = base, b = base;
  full.solve(a, settings);
  kept.solve(b, settings);
  double dv = 0, da = 0, dp = 0;
  int unequal_codes = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < kOutages && k < base.branches.size(); ++k) {
      a = base;
      b = base;
      a.branches[k].state = b.branches[k].state = 1;
      const auto ra = full.solve(a, settings);
      const auto rb = kept.solve(b, settings);
      if (ra.code != rb.code) ++unequal_codes;
      if (ra.code == engine::RegimeCode::Failed || rb.code == engine::RegimeCode::Failed) continue;
      for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        dv = std::max(dv, std::abs(a.nodes[i].voltage_kv - b.nodes[i].voltage_kv) / a.nodes[i].nominal_kv);
        da = std::max(da, std::abs(a.nodes[i].angle_deg - b.nodes[i].angle_deg));
      }
      for (std::size_t f = 0; f < full.branch_flows().size(); ++f) {
        dp = std::max(dp, std::abs(full.branch_flows()[f].p_start - kept.branch_flows()[f].p_start));
        dp = std::max(dp, std::abs(full.branch_flows()[f].p_end - kept.branch_flows()[f].p_end));
      }
    }
  }
  state.counters["max_dv_pu"] = dv;
  state.counters["max_dangle_deg"] = da;
  state.counters["max_dp_mw"] = dp;
  state.counters["unequal_codes"] = unequal_codes;
  state.counters["kept"] = kept.kept_factorisation_solves();
}
BENCHMARK(outage_differences)->Unit(benchmark::kMillisecond)->Iterations(1);

// case9241pegase solved at the accuracy tests' tolerance, with the model of its solution.
struct SolvedPegase {
  engine::Network net = converged_pegase(test::kReferenceToleranceMva);
  engine::PowerFlow pf;
  SolvedPegase() {
    engine::RegimeSettings settings;
    settings.tolerance_mva = test::kReferenceToleranceMva;
    pf.solve(net, settings);
  }
  // The Jacobian's blocks at the solution.
  const engine::JacobianBlocks& jacobian() {
    auto& model = pf.model();
    return model.newton().jacobian_at(model.structure(), model.y(), model.buses(), model.state());
  }
  // `reduced` made current for the solution's node roles and factorised with `blocks` (the Jacobian
  // at the solution).
  bool factorise(engine::ReducedJacobian& reduced, const engine::JacobianBlocks& blocks) {
    auto& model = pf.model();
    return reduced.select(model.structure(), model.buses()) == engine::LuStatus::Ok &&
           reduced.factor(blocks) == engine::LuStatus::Ok;
  }
};

// One solve with the factorised Jacobian of case9241pegase at its solution: KLU's own solve, the solve
// on our paired refactorisation, our triangular solves on the extracted factors (the kept
// factorisation's chord steps), and the sparse solves of one unit right-hand side that give the
// correction's columns and rows.
enum class JacobianSolve { Klu, Paired, Triangular, UnitColumnAndRow };

void jacobian_solve(benchmark::State& state, JacobianSolve form) {
  SolvedPegase solved;
  engine::ReducedJacobian jacobian;
  jacobian.use_block_triangular(false);
  jacobian.use_paired_refactorisation(form != JacobianSolve::Klu);
  engine::TriangularFactors factors;
  if (!solved.factorise(jacobian, solved.jacobian()) || jacobian.extract(factors) != engine::LuStatus::Ok) {
    state.SkipWithError("not factorised");
    return;
  }
  const std::size_t full_n = 2 * solved.pf.model().buses().size();
  std::vector<double> b(full_n), z;
  engine::SparseColumn column;
  std::size_t unknown = 0, entries = 0, solves = 0;
  for (auto _ : state) {
    if (form != JacobianSolve::UnitColumnAndRow)
      for (std::size_t k = 0; k < full_n; ++k) b[k] = 1e-3 * double(k % 17);
    if (form == JacobianSolve::Klu || form == JacobianSolve::Paired) {
      jacobian.solve(b);
    } else if (form == JacobianSolve::Triangular) {
      factors.forward(b, z);
      factors.backward(z, b);
    } else {
      while (factors.row_position(int(unknown % full_n)) < 0) ++unknown;
      const int u = int(unknown++ % full_n);
      factors.forward_unit(factors.row_position(u), column);
      entries += column.index.size();
      factors.transposed_backward_unit(factors.column_position(u), column);
      entries += column.index.size();
      ++solves;
    }
    benchmark::DoNotOptimize(b.data());
  }
  if (solves > 0) state.counters["entries_each"] = double(entries) / double(2 * solves);
}
BENCHMARK_CAPTURE(jacobian_solve, klu, JacobianSolve::Klu)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jacobian_solve, paired, JacobianSolve::Paired)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jacobian_solve, triangular, JacobianSolve::Triangular)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jacobian_solve, unit_column_and_row, JacobianSolve::UnitColumnAndRow)->Unit(benchmark::kMicrosecond);

// One refactorisation of case9241pegase's Jacobian at its solution on the order of a fresh one: KLU's
// own against our paired one.
void jacobian_refactorisation(benchmark::State& state, bool paired) {
  SolvedPegase solved;
  engine::ReducedJacobian jacobian;
  jacobian.use_paired_refactorisation(paired);
  const auto& blocks = solved.jacobian();
  if (!solved.factorise(jacobian, blocks)) {
    state.SkipWithError("not factorised");
    return;
  }
  for (auto _ : state)
    if (jacobian.factor(blocks) != engine::LuStatus::Ok) state.SkipWithError("not refactorised");
}
BENCHMARK_CAPTURE(jacobian_refactorisation, klu, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(jacobian_refactorisation, paired, true)->Unit(benchmark::kMicrosecond);

// The first factorisation of that Jacobian, its symbolic analysis included: the plan of our
// refactorisation is made then.
void jacobian_first_factorisation(benchmark::State& state, bool paired) {
  SolvedPegase solved;
  const auto& blocks = solved.jacobian();
  for (auto _ : state) {
    engine::ReducedJacobian jacobian;
    jacobian.use_paired_refactorisation(paired);
    if (!solved.factorise(jacobian, blocks)) state.SkipWithError("not factorised");
  }
}
BENCHMARK_CAPTURE(jacobian_first_factorisation, klu, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(jacobian_first_factorisation, paired, true)->Unit(benchmark::kMillisecond);

// The model built anew from case9241pegase with one branch opened and closed in turn, as before each
// outage's solve (its records warm in the cache: the passes' own cost).
void model_build(benchmark::State& state) {
  SolvedPegase solved;
  auto& net = solved.net;
  auto& model = solved.pf.model();
  std::size_t b = 0;
  for (auto _ : state) {
    net.branches[b].state = 1 - net.branches[b].state;
    if (net.branches[b].state == 0) b = (b + 1) % kOutages;
    benchmark::DoNotOptimize(model.build(net, engine::StartMode::Stored));
  }
}
BENCHMARK(model_build)->Unit(benchmark::kMicrosecond);

// One mismatch pass at the solution (a zero step, so the state stays), as each step of either path
// takes it.
void mismatch_pass(benchmark::State& state) {
  SolvedPegase solved;
  auto& model = solved.pf.model();
  auto& newton = model.newton();
  newton.pack(model.buses());
  std::vector<double> step(2 * model.buses().size(), 0.0);
  for (auto _ : state)
    benchmark::DoNotOptimize(newton.take_step_packed(model.structure(), model.y(), model.state(), step));
}
BENCHMARK(mismatch_pass)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(solve_case, case118, "case118", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case2869pegase, "case2869pegase", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case9241pegase, "case9241pegase", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(solve_case, case9241pegase_repeat_kept_solution, "case9241pegase", true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
