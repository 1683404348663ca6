#include "engine/short_circuit/fault_solver.h"
#include "support/matpower/matpower_case.h"
#include "support/matpower/matpower_short_circuit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

using namespace velto;
using engine::Complex;

// The currents of every branch as whole arrays (two branches at a time where the CPU allows) and of
// each branch alone, bit for bit, at both ends of case2383wp's branches (its last one dropped, so that
// a branch is left over after the pairs), for both fault kinds at a few nodes.
TEST(BranchCurrentArrays, AreTheCurrentsOfEachBranchAlone) {
  auto inputs = test::to_short_circuit_inputs(test::read_matpower_case(test::grids_dir() / "case2383wp.m"));
  inputs.network.branches.pop_back();
  engine::ShortCircuitSolver solver;
  ASSERT_TRUE(solver.prepare(inputs).ok());
  auto same = [](Complex a, double re, double im) {
    return std::bit_cast<std::uint64_t>(a.real()) == std::bit_cast<std::uint64_t>(re) &&
           std::bit_cast<std::uint64_t>(a.imag()) == std::bit_cast<std::uint64_t>(im);
  };
  engine::BranchCurrentArrays arrays;
  std::size_t flowing = 0;
  for (const auto kind : {engine::FaultKind::ThreePhase, engine::FaultKind::OnePhase}) {
    for (const std::size_t n : {std::size_t{0}, std::size_t{7}, std::size_t{1500}}) {
      const int f = solver.node_index(inputs.network.nodes[n].number);
      engine::FaultResult result;
      ASSERT_TRUE(solver.solve(f, kind, result));
      engine::branch_current_arrays(result, arrays);
      const std::size_t branches = result.basis->branches.size();
      ASSERT_EQ(branches % 2, 1u);
      for (std::size_t b = 0; b < branches; ++b) {
        const engine::BranchFaultCurrents alone = engine::branch_currents(result, b);
        for (int end = 0; end < 2; ++end) {
          const auto& c = end == 0 ? alone.start : alone.end;
          const auto& parts = end == 0 ? arrays.start : arrays.end;
          const Complex sequences[] = {c.i1, c.i2, c.i0};
          for (std::size_t k = 0; k < 3; ++k) {
            const auto& p = parts[k == 1 && arrays.negative_repeats_positive ? 0 : k];
            if (p.empty()) {
              EXPECT_EQ(sequences[k], Complex()) << "branch " << b << " sequence " << k;
              continue;
            }
            ++flowing;
            ASSERT_TRUE(same(sequences[k], p.re[b], p.im[b]))
                << "branch " << b << " end " << end << " sequence " << k << ": " << sequences[k] << " against ("
                << p.re[b] << ", " << p.im[b] << ")";
          }
        }
      }
    }
  }
  EXPECT_GT(flowing, 0u);
}

}  // namespace
