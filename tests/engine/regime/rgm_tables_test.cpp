// rgm, CalcIdop and sensiv_* through the workspace: what they read from and write into the tables.

#include "engine/api/rastr_engine_error.h"
#include "engine/regime/regime_calculation.h"
#include "support/log_capture.h"
#include "support/regime/network_workspace.h"
#include "support/values.h"
#include "test_networks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velto::engine {
namespace {

using velto::test::i;
using velto::test::r;
using namespace testnet;


std::vector<double> column(Workspace& ws, const char* table, const char* name) {
  return ws.read_numbers(ws.table(table), name);
}

// The meshed test network with generators, areas of three levels, load groups and a section file.
std::unique_ptr<Workspace> regime_workspace() {
  auto net = meshed_network();
  net.generators = {generator(1, 1, 0, -100, 200), generator(2, 1, 0, -50, 100), generator(3, 2, 120, -60, 80)};
  net.generators[0].pmin_mw = 50;
  net.generators[0].pmax_mw = 250;
  net.generators[1].pmin_mw = 0;
  net.generators[1].pmax_mw = 100;
  net.nodes[0].area = net.nodes[1].area = 1;
  net.nodes[2].area = net.nodes[3].area = 2;
  for (auto& n : net.nodes) {
    n.territory = n.area;
    n.load_group = n.nominal_kv > 200 ? 7 : 8;
  }
  net.branches[2].area = 2;  // transformer 1-3 counted in area 2 though its ip lies in area 1
  net.branches.push_back(line(3, 4, 5.5, 19, -100, 1));
  auto ws = velto::test::workspace_of(net, 1e-6);
  ws->tables().item("area")->read_safe_array(LoadMode::Load, "na,name,no", {{i(1), Value("А"), i(5)}, {i(2), Value("Б"), i(5)}});
  ws->tables().item("darea")->read_safe_array(LoadMode::Load, "no,name", {{i(5), Value("АБ")}});
  ws->tables().item("area2")->read_safe_array(LoadMode::Load, "npa,name", {{i(1), Value("Т1")}, {i(2), Value("Т2")}});
  ws->tables().item("ngroup")->read_safe_array(LoadMode::Load, "nga,name", {{i(7), Value("Г7")}, {i(8), Value("Г8")}});
  ws->new_file(velto::test::rastr_template("sch"));
  ws->tables().item("sechen")->read_safe_array(LoadMode::Load, "ns,name", {{i(1), Value("С1")}, {i(2), Value("С2")}});
  // Section 1 toward node 3; section 2 counts both 3–4 parallels from 4's side.
  ws->tables().item("grline")->read_safe_array(LoadMode::Load, "ns,ip,iq,sta",
                                               {{i(1), i(1), i(3), i(0)}, {i(1), i(2), i(3), i(0)},
                                                {i(2), i(4), i(3), i(0)}, {i(2), i(1), i(2), i(1)}});
  return ws;
}

TEST(RgmTables, WritesNodeBranchAndGeneratorResults) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  const auto vras = column(*ws, "node", "vras");
  const auto qg = column(*ws, "node", "qg");
  const auto pg = column(*ws, "node", "pg");
  EXPECT_NEAR(vras[1], 228, 1e-9);
  EXPECT_GT(vras[2], 100);
  EXPECT_NEAR(pg[1], 120, 1e-12);  // Σ P of the node's generators

  // Branch ends: ip→iq losses, currents, and the derived columns that follow them.
  const auto pl_ip = column(*ws, "vetv", "pl_ip");
  const auto pl_iq = column(*ws, "vetv", "pl_iq");
  const auto dp = column(*ws, "vetv", "dp");
  const auto ib = column(*ws, "vetv", "ib");
  const auto ql_ip = column(*ws, "vetv", "ql_ip");
  for (std::size_t b = 0; b < dp.size(); ++b) {
    EXPECT_NEAR(dp[b], pl_ip[b] - pl_iq[b], 1e-12);
    EXPECT_NEAR(ib[b], std::hypot(pl_ip[b], ql_ip[b]) / (std::sqrt(3.0) * vras[b == 0 || b == 2 ? 0 : b == 1 ? 1 : 2]) * 1000,
                1e-6);
  }
  ws->tables().item("vetv")->cols()->item("i_dop_r")->calc(Value(500.0));
  const auto i_zag = column(*ws, "vetv", "i_zag");
  EXPECT_NEAR(i_zag[0], std::max(ib[0], column(*ws, "vetv", "ie")[0]) / 500 * 100, 1e-9);

  // Generator shares: the base node's P and Q by their ranges, node 2's Q by its generator.
  const auto p = column(*ws, "Generator", "P");
  const auto q = column(*ws, "Generator", "Q");
  EXPECT_NEAR(p[0] + p[1], pg[0], 1e-9);
  EXPECT_NEAR(p[0] - 50, (pg[0] - 50) * 200 / 300, 1e-9);
  EXPECT_NEAR(q[0] + q[1], qg[0], 1e-9);
  EXPECT_NEAR(q[2], qg[1], 1e-9);
  EXPECT_NEAR(column(*ws, "node", "qsh")[2], 300e-6 * vras[2] * vras[2], 1e-9);
}

TEST(RgmTables, SectionFlowsFollowTheLineDirection) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  const auto pl_ip = column(*ws, "vetv", "pl_ip");
  const auto pl_iq = column(*ws, "vetv", "pl_iq");
  const auto psech = column(*ws, "sechen", "psech");
  // Branches: 0 (1,2), 1 (2,3) tr, 2 (1,3) tr, 3 (3,4,0), 4 (3,4,1).
  EXPECT_NEAR(psech[0], pl_ip[2] + pl_ip[1], 1e-9);
  EXPECT_NEAR(psech[1], -pl_iq[3] - pl_iq[4], 1e-9);  // measured at 4 toward 3; the off grline row is left out
}

TEST(RgmTables, BalancesOfAreasTerritoriesUnitedAreasAndLoadGroups) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  const auto dp = column(*ws, "vetv", "dp");
  const auto pn = column(*ws, "node", "pn");
  const auto vras = column(*ws, "node", "vras");
  const double shunt_p4 = 20e-6 * vras[3] * vras[3];
  const auto pop = column(*ws, "area", "pop");
  EXPECT_NEAR(pop[0], dp[0] + dp[1], 1e-9);  // no load in area 1; the 1-3 transformer counts in area 2
  EXPECT_NEAR(pop[1], pn[2] + pn[3] + shunt_p4 + dp[2] + dp[3] + dp[4], 1e-9);
  EXPECT_NEAR(column(*ws, "darea", "pp")[0], pop[0] + pop[1], 1e-9);
  const auto area2 = column(*ws, "area2", "pop");
  EXPECT_NEAR(area2[0] + area2[1], pop[0] + pop[1], 1e-9);
  const auto groups = column(*ws, "ngroup", "pop");
  EXPECT_NEAR(groups[0] + groups[1], pop[0] + pop[1], 1e-9);
  EXPECT_NEAR(column(*ws, "area", "qn")[1], 40 + 25, 1e-9);
  EXPECT_LT(column(*ws, "area", "shq_line")[0], 0);  // charging of line 1-2
  EXPECT_GT(column(*ws, "area", "dq_tran")[1], 0);
  EXPECT_GT(column(*ws, "area", "shq_tran")[0], 0);  // magnetising of transformer 2-3 (ip in area 1)
}

TEST(RgmTables, NodesWithoutSupplyAreSwitchedOff) {
  auto ws = regime_workspace();
  ws->tables().item("node")->read_safe_array(LoadMode::Merge, "ny,tip,uhom,pn,vras", {{i(5), i(1), r(110), r(5), r(108)}});
  ws->tables().item("vetv")->read_safe_array(LoadMode::Merge, "ip,iq,np,r,x,sta", {{i(4), i(5), i(0), r(1), r(4), i(1)}});
  ASSERT_EQ(ws->rgm(""), 0);
  EXPECT_EQ(last_regime_report(*ws)->unsupplied_nodes, 1);
  EXPECT_EQ(column(*ws, "node", "sta")[4], 1);
  EXPECT_EQ(column(*ws, "node", "vras")[4], 0);
  EXPECT_EQ(column(*ws, "node", "sta")[3], 0);
}

TEST(RgmTables, RefusedRegimeWritesNothing) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  const auto before = column(*ws, "node", "vras");
  ws->tables().item("vetv")->read_safe_array(LoadMode::Merge, "ip,iq,np,r,x", {{i(3), i(3), i(0), r(1), r(1)}});
  ws->tables().item("node")->cols()->item("pn")->calc(Value(1e9));
  EXPECT_EQ(ws->rgm(""), 2);
  EXPECT_EQ(column(*ws, "node", "vras"), before);
}

TEST(RgmTables, SettingsAndFlatStart) {
  auto ws = regime_workspace();
  ws->tables().item("com_regim")->read_safe_array(LoadMode::Load, "neb_p,it_max", {{r(1e-9), i(1)}});
  EXPECT_EQ(ws->rgm("p"), 1);  // one iteration from a flat start is not enough
  for (double v : column(*ws, "node", "vras")) EXPECT_TRUE(std::isfinite(v) && v > 0);
  ws->tables().item("com_regim")->read_safe_array(LoadMode::Load, "neb_p,it_max", {{r(1e-6), i(20)}});
  EXPECT_EQ(ws->rgm("p"), 0);
}

TEST(RgmTables, NoEnergisedNodeIsAFailureNamingTheCause) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  const auto before = column(*ws, "node", "vras");
  ws->tables().item("node")->read_safe_array(LoadMode::Merge, "ny,tip", {{i(1), i(1)}});  // the only base node
  velto::test::LogCapture log;
  EXPECT_EQ(ws->rgm(""), 2);
  EXPECT_TRUE(log.contains("нет включённого базисного узла", "warning")) << log.text();
  EXPECT_EQ(column(*ws, "node", "vras"), before);
  EXPECT_EQ(column(*ws, "node", "sta"), std::vector<double>(before.size(), 0.0));
}

TEST(RgmTables, ABadMismatchToleranceIsAnError) {
  for (const double tolerance : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    auto ws = regime_workspace();
    ws->tables().item("com_regim")->read_safe_array(LoadMode::Load, "neb_p,it_max", {{r(tolerance), i(20)}});
    velto::test::LogCapture log;
    EXPECT_EQ(ws->rgm(""), 2) << tolerance;
    EXPECT_TRUE(log.contains("neb_p", "warning")) << log.text();
  }
}

TEST(CalcIdop, TemperaturePriorityAndCurves) {
  auto ws = regime_workspace();
  // Curve 1: 100 % at 0 °C to 80 % at 40 °C; curve 2 for the emergency currents: flat 120 %.
  ws->tables().item("graphikIT")->read_safe_array(
      LoadMode::Load, "Num,Tc,Idop", {{i(1), r(0), r(100)}, {i(1), r(40), r(80)}, {i(2), r(-10), r(120)}});
  ws->tables().item("area")->read_safe_array(LoadMode::Update, "na,Tc", {{i(2), r(20)}});
  ws->tables().item("darea")->read_safe_array(LoadMode::Update, "no,Tc", {{i(5), r(30)}});
  ws->tables().item("area2")->read_safe_array(LoadMode::Update, "npa,Tc", {{i(1), r(10)}});
  const auto vetv = ws->tables().item("vetv");
  vetv->cols()->item("i_dop")->calc(Value(1000.0));
  vetv->cols()->item("n_it")->calc(Value(std::int64_t{1}));
  vetv->cols()->item("n_it_av")->calc(Value(std::int64_t{2}));
  vetv->read_safe_array(LoadMode::Update, "ip,iq,np,Tc,i_dop_av,i_dop_ob,i_dop_ob_av",
                        {{i(1), i(2), i(0), r(-20), r(900), r(0), r(0)},
                         {i(2), i(3), i(0), r(0), r(0), r(0), r(0)},
                         {i(1), i(3), i(0), r(0), r(900), r(850), r(1000)},
                         {i(3), i(4), i(0), r(0), r(900), r(0), r(0)}});
  ws->calc_idop(35, 10, "");
  const auto base = column(*ws, "vetv", "i_dop_r");
  const auto emergency = column(*ws, "vetv", "i_dop_r_av");
  EXPECT_NEAR(base[0], 1000, 1e-9);        // own Tc −20 °C: below the curve, its end value
  EXPECT_NEAR(base[1], 950, 1e-9);         // area 1 has no Tc, territory 1 has 10 °C
  EXPECT_NEAR(base[2], 850, 1e-9);         // own area 2 at 20 °C gives 900, capped by the equipment
  EXPECT_NEAR(emergency[0], 900 * 1.2, 1e-9);
  EXPECT_NEAR(emergency[1], 950 * 1.1, 1e-9);  // no emergency base: the long-term one + 10 %
  EXPECT_NEAR(emergency[2], 1000, 1e-9);       // 1080, capped by the equipment
  EXPECT_NEAR(base[3], 900, 1e-9);             // ip 3 lies in area 2 (20 °C)

  // Only the selection changes; the united area's Tc and then the argument come next.
  ws->tables().item("area")->read_safe_array(LoadMode::Update, "na,Tc", {{i(2), r(0)}});
  ws->tables().item("area2")->read_safe_array(LoadMode::Update, "npa,Tc", {{i(2), r(0)}});
  ws->calc_idop(35, 0, "ip=3");
  const auto after = column(*ws, "vetv", "i_dop_r");
  EXPECT_NEAR(after[3], 850, 1e-9);  // united area 5 at 30 °C
  EXPECT_EQ(after[2], base[2]);
  ws->tables().item("darea")->read_safe_array(LoadMode::Update, "no,Tc", {{i(5), r(0)}});
  ws->calc_idop(35, 0, "ip=3");
  EXPECT_NEAR(column(*ws, "vetv", "i_dop_r")[3], 825, 1e-9);  // the argument, 35 °C
  EXPECT_THROW(ws->calc_idop(0, 0, "ip=="), std::exception);
}

TEST(SensivTables, WritesSensitivitiesThatAddUpOverLines) {
  auto ws = regime_workspace();
  ASSERT_EQ(ws->rgm(""), 0);
  auto sensitivities = [&](std::vector<std::pair<long, long>> lines) {
    ws->sensiv_start("");
    for (const auto& [ip, iq] : lines) ws->sensiv_back(4, 1.0, ip, iq, 0);
    ws->sensiv_write("");
    ws->sensiv_end();
    return column(*ws, "node", "dr_p");
  };
  const auto a = sensitivities({{1, 3}});
  const auto b = sensitivities({{2, 3}});
  const auto both = sensitivities({{1, 3}, {2, 3}});
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(both[k], a[k] + b[k], 1e-12);
  EXPECT_EQ(both[0], 0);   // the base node
  EXPECT_GT(both[1], 0);   // more generation at 2 flows toward 3
  EXPECT_LT(both[2], 0);   // more injection at 3 itself lowers the inflow

  EXPECT_THROW(ws->sensiv_back(4, 1.0, 1, 3, 0), RastrEngineError);  // no matrix after sensiv_end
  ws->sensiv_start("");
  EXPECT_THROW(ws->sensiv_back(2, 1.0, 1, 3, 0), RastrEngineError);
  ws->sensiv_end();
}

}  // namespace
}  // namespace velto::engine
