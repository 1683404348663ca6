// rgm on public test networks against independent reference solutions, through the model tables:
// the case put into node, vetv and Generator, the results read back from their columns.

#include "support/matpower/matpower_network.h"
#include "support/matpower/reference_solution.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>

namespace velto::engine {
namespace {

using velto::test::grids_dir;

double num(const Value& v) { return as_double(v); }

class ReferenceCase : public ::testing::TestWithParam<const char*> {};

TEST_P(ReferenceCase, MatchesReferenceSolution) {
  const std::string name = GetParam();
  const auto mpc = velto::test::read_matpower_case(grids_dir() / (name + ".m"));
  const auto net = velto::test::to_network(mpc);
  const auto ref = velto::test::read_reference_solution(name);
  for (const char* param : {"", "p"}) {
    SCOPED_TRACE(std::string("rgm(\"") + param + "\")");
    auto ws = velto::test::workspace_of(net, velto::test::kReferenceToleranceMva);
    ASSERT_EQ(ws->rgm(param), 0);

    const auto nodes = ws->tables().item("node")->write_safe_array("ny,vras,uhom,delta");
    ASSERT_EQ(nodes.size(), ref.buses.size());
    std::map<long long, double> vm_of;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      ASSERT_EQ(as_int(nodes[i][0]), ref.buses[i].number);
      const double vm = num(nodes[i][1]) / num(nodes[i][2]);
      vm_of[ref.buses[i].number] = vm;
      EXPECT_NEAR(vm, ref.buses[i].vm, 1e-6) << "bus " << ref.buses[i].number;
      EXPECT_NEAR(num(nodes[i][3]), ref.buses[i].va_deg, 1e-4) << "bus " << ref.buses[i].number;
    }

    const auto branches = ws->tables().item("vetv")->write_safe_array("pl_ip,ql_ip,pl_iq,ql_iq,ktr");
    ASSERT_EQ(branches.size(), ref.branches.size());
    for (std::size_t b = 0; b < branches.size(); ++b) {
      const auto& r = ref.branches[b];
      SCOPED_TRACE(testing::Message() << "branch " << r.from << "-" << r.to);
      // The iq half of a transformer's charging is a node shunt here; the reference counts it in the branch.
      const double moved = num(branches[b][4]) != 0
                               ? mpc.branch[b][velto::test::mp::BR_B] / 2 * vm_of[r.to] * vm_of[r.to] * mpc.base_mva
                               : 0.0;
      EXPECT_NEAR(num(branches[b][0]), r.p_from, 1e-3);
      EXPECT_NEAR(num(branches[b][1]), r.q_from, 1e-3);
      EXPECT_NEAR(-num(branches[b][2]), r.p_to, 1e-3);
      EXPECT_NEAR(-num(branches[b][3]) - moved, r.q_to, 1e-3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Grids, ReferenceCase, ::testing::Values("case14", "case118"));

}  // namespace
}  // namespace velto::engine
