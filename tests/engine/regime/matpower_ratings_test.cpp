// The ratings of the PGLib case118 as permissible currents give, on case118 solved by the engine, the
// loadings an independent reading of the reference solution gives: the MVA through each end of a branch
// over its rating at the same end's voltage (a transformer at its start only, as the engine reports it).

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/api/i_table.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/matpower/reference_solution.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

TEST(MatpowerRatings, LoadingsOfTheEngineAgreeWithTheReferenceSolution) {
  const auto data = read_matpower_case(grids_dir() / "case118.m");
  const auto ratings = read_matpower_case(grids_dir() / "pglib_opf_case118_ieee.m");
  ASSERT_EQ(data.branch.size(), ratings.branch.size());
  MatpowerCase rated = data;
  for (std::size_t k = 0; k < data.branch.size(); ++k) {
    ASSERT_EQ(data.branch[k][mp::F_BUS], ratings.branch[k][mp::F_BUS]);
    ASSERT_EQ(data.branch[k][mp::T_BUS], ratings.branch[k][mp::T_BUS]);
    rated.branch[k][mp::RATE_A] = ratings.branch[k][mp::RATE_A];
  }
  const auto network = to_network(rated);
  auto ws = workspace_of(network, kReferenceToleranceMva);
  apply_matpower_ratings(ws->tables(), rated, network);
  ws->calc_idop(25, 100, "");  // no temperature curves: the permissible currents as given
  ASSERT_EQ(ws->rgm(""), 0);

  // Independently: |S| / Vm at an end over the rating is the loading of that end.
  const auto reference = read_reference_solution("case118");
  std::map<long long, double> vm;
  for (const auto& bus : reference.buses) vm[bus.number] = bus.vm;
  const auto loading_of = [&](double p, double q, long long bus, double rate) {
    return 100.0 * std::hypot(p, q) / vm.at(bus) / rate;
  };
  const auto zag = ws->tables().item("vetv")->write_safe_array("i_zag");
  ASSERT_EQ(zag.size(), reference.branches.size());
  int transformers = 0;
  for (std::size_t k = 0; k < zag.size(); ++k) {
    const auto& r = reference.branches[k];
    const double rate = rated.branch[k][mp::RATE_A];
    const bool transformer = rated.branch[k][mp::TAP] != 0;
    transformers += transformer;
    const double from = loading_of(r.p_from, r.q_from, r.from, rate);
    const double expected = transformer ? from : std::max(from, loading_of(r.p_to, r.q_to, r.to, rate));
    EXPECT_NEAR(as_double(zag[k][0]), expected, 0.05) << "branch " << r.from << "-" << r.to;
  }
  EXPECT_GT(transformers, 5);
}

}  // namespace
}  // namespace velto::test
