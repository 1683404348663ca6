// step_ut, ut_Param and the controlled values through the workspace: the limit of case30 against the
// nose of an independent continuation power flow, step answers and states, and the КВ tables.

#include "engine/api/rastr_engine_error.h"
#include "engine/trajectory/loading_trajectory.h"
#include "support/log_capture.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "../regime/test_networks.h"
#include "support/values.h"

#include <gtest/gtest.h>

namespace velto::engine {
namespace {

using velto::test::i;
using velto::test::r;
using namespace testnet;


// Loads of every node and P of every generator grow by their base values per unit of λ.
void scale_all(Workspace& ws, const Network& net, std::int64_t type, double step, double eps, std::int64_t steps) {
  // Starts with empty trajectory tables, so the rows below are the whole trajectory.
  ws.new_file(velto::test::rastr_template("ut2"));
  // The cells follow the column list and not the parameter order: steps goes to iter, ahead of
  // step and eps.
  ws.tables().item("ut_common")->read_safe_array(LoadMode::Load, "tip,iter,step,eps", {{i(type), i(steps), r(step), r(eps)}});
  Rows nodes, generators;
  // Nodes without load are left out, since an increment of zero would change nothing.
  for (const auto& n : net.nodes)
    if (n.load_mw != 0 || n.load_mvar != 0) nodes.push_back({i(n.number), r(n.load_mw), r(n.load_mvar)});
  // Generators out of service get no increment.
  for (const auto& g : net.generators)
    if (g.in_service) generators.push_back({i(g.number), r(g.p_mw)});
  // The increments equal the base values, so the load at λ is base * (1 + λ): λ = 1 doubles it.
  ws.tables().item("ut_node")->read_safe_array(LoadMode::Load, "ny,pn,qn", nodes);
  ws.tables().item("ut_Gen")->read_safe_array(LoadMode::Load, "Num,P", generators);
}

// Drives the standard type one call at a time: i prepares the loading, and each z takes a further
// step until the answer is no longer success.
TEST(LoadingTrajectory, Case30StopsJustBelowTheNose) {
  // Given in units of λ, so at the nose the loads are 5.4788 times their base.
  constexpr double kNose = 4.4788;
  const auto net = velto::test::load_matpower_network(velto::test::grids_dir() / "case30.m");
  auto ws = velto::test::workspace_of(net, velto::test::kReferenceToleranceMva);
  scale_all(*ws, net, kUtTypeStandard, 1.0, 0.01, 1000);
  ASSERT_EQ(ws->step_ut("i"), kStepSuccess);
  EXPECT_EQ(ws->ut_param(kUtStatus), kUtInProgress);
  // The call count only keeps a loading that never ends from hanging the test. If it runs out,
  // answer is still success and the assertion below fails.
  int answer = kStepSuccess, calls = 0;
  while (answer == kStepSuccess && calls++ < 1000) answer = ws->step_ut("z");
  ASSERT_EQ(answer, kStepCompleted);
  EXPECT_EQ(ws->ut_param(kUtStatus), kUtCompleted);
  const double lambda = loading_lambda(*ws);
  // The bounds are one-sided on purpose: the limit found may not lie beyond the nose, and may fall
  // short of it by at most one percent, here about 4.434.
  EXPECT_LE(lambda, kNose);
  EXPECT_GE(lambda, 0.99 * kNose);
  // The model is left balanced at the limit point.
  const auto pn = ws->read_numbers(ws->table("node"), "pn");
  // Compares the loads in the model with base * (1 + λ), which shows that the reported λ and the
  // state left behind belong together.
  for (std::size_t k = 0; k < net.nodes.size(); ++k) EXPECT_NEAR(pn[k], net.nodes[k].load_mw * (1 + lambda), 1e-6);
  EXPECT_EQ(ws->rgm(""), 0);
  EXPECT_EQ(ws->step_ut("z"), kStepCompleted) << "a finished loading stays finished";
}

// Uses the same trajectory as the standard test, but a single z must reach the limit, so no loop
// is needed.
TEST(LoadingTrajectory, FastTypeRunsToTheLimitInOneCall) {
  const auto net = velto::test::load_matpower_network(velto::test::grids_dir() / "case30.m");
  auto ws = velto::test::workspace_of(net, velto::test::kReferenceToleranceMva);
  scale_all(*ws, net, kUtTypeFast, 1.0, 0.01, 1000);
  ASSERT_EQ(ws->step_ut("i"), kStepSuccess);
  EXPECT_EQ(ws->ut_param(kUtType), kUtTypeFast);
  EXPECT_EQ(ws->step_ut("z"), kStepCompleted);
  EXPECT_GE(loading_lambda(*ws), 0.99 * 4.4788);
}

// Builds a loading small enough to check by hand. Node 4 grows by load_increment per step. Node 3
// carries a large increment with sta 1, which switches the row off, so any use of it would be
// plain to see.
std::unique_ptr<Workspace> small_loading(double load_increment, std::int64_t steps) {
  auto net = meshed_network();
  auto ws = velto::test::workspace_of(net, 1e-6);
  ws->new_file(velto::test::rastr_template("ut2"));
  ws->tables().item("ut_common")->read_safe_array(LoadMode::Load, "tip,iter,step,add_kv", {{i(0), i(steps), r(1.0), i(1)}});
  ws->tables().item("ut_node")->read_safe_array(LoadMode::Load, "ny,pn,sta", {{i(4), r(load_increment), i(0)},
                                                                              {i(3), r(1000), i(1)}});
  return ws;
}

// Three steps are allowed. The first two answer success, the third already reports that the steps
// are used up, and a further call changes nothing.
TEST(LoadingTrajectory, StandardStepsAnswerUntilTheStepsAreUsedUp) {
  auto ws = small_loading(5, 3);
  EXPECT_EQ(ws->ut_param(kUtStatus), kUtNotStarted);
  EXPECT_EQ(ws->ut_param(kUtAddControl), 1);
  EXPECT_EQ(ws->ut_param(kUtType), kUtTypeStandard);
  ASSERT_EQ(ws->step_ut("i"), kStepSuccess);
  EXPECT_EQ(ws->step_ut("z"), kStepSuccess);
  EXPECT_EQ(ws->step_ut("z"), kStepSuccess);
  // The third step is the last the trajectory allows: its end point is no limit, and the answer says so.
  EXPECT_EQ(ws->step_ut("z"), kStepStepsUsedUp);
  EXPECT_EQ(ws->step_ut("z"), kStepStepsUsedUp) << "an ended loading repeats its answer";
  // Three steps of size 1 give λ = 3; the fourth call did not add to it.
  EXPECT_DOUBLE_EQ(loading_lambda(*ws), 3);
  const auto pn = ws->read_numbers(ws->table("node"), "pn");
  // Index 3 is node 4: 60 + 3 * 5 = 75.
  EXPECT_DOUBLE_EQ(pn[3], 60 + 3 * 5);
  // Had the row for node 3 counted, its load would be 90 + 3 * 1000 = 3090.
  EXPECT_DOUBLE_EQ(pn[2], 90) << "a row switched off in the trajectory stays";
  // The status is also kept in the table, where it reads completed although no limit was met.
  EXPECT_EQ(ws->table("ut_common").ints("status")[0], kUtCompleted);
  EXPECT_THROW(ws->ut_param(7), RastrEngineError);
}

TEST(LoadingTrajectory, UnbalancedStartAnswersNotBalanced) {
  auto ws = small_loading(5, 3);
  // Replaces the whole column, one value per node; 60000 at node 4 is far more than the network
  // can carry.
  ws->table("node").set_numbers("pn", std::vector<double>{0, 0, 90, 60000});
  velto::test::LogCapture log;
  EXPECT_EQ(ws->step_ut("i"), kStepNotBalanced);
  // The failed start leaves the loading not started, so a step gives the same answer and does not
  // run.
  EXPECT_EQ(ws->step_ut("z"), kStepNotBalanced);
  EXPECT_EQ(ws->ut_param(kUtStatus), kUtNotStarted);
  EXPECT_TRUE(log.contains("исходный режим не сбалансирован")) << log.text();
}

// Follows the controlled values through their order of use: describe them, clear, record snapshots
// between steps, and clear again. A section and a node are watched, so each snapshot adds two
// rows.
TEST(LoadingTrajectory, ControlValuesAreDescribedRecordedAndCleared) {
  auto ws = small_loading(5, 10);
  ws->new_file(velto::test::rastr_template("sch"));
  ws->tables().item("sechen")->read_safe_array(LoadMode::Load, "ns,name", {{i(1), Value("Сечение А")}});
  ws->tables().item("grline")->read_safe_array(LoadMode::Load, "ns,ip,iq", {{i(1), i(3), i(4)}});
  // The tables that take the description come with the kpr template, so this call must fail until
  // it is loaded.
  EXPECT_THROW(ws->ut_form_control(), RastrEngineError) << "without the КВ file";
  ws->new_file(velto::test::rastr_template("kpr"));
  ASSERT_EQ(ws->step_ut("i"), kStepSuccess);
  ws->ut_form_control();
  const auto described = ws->tables().item("ots_val")->write_safe_array("Num,table,field,key");
  // One value is the section and the other the voltage of node 4. Node 3 is switched off in the
  // trajectory and gets none.
  ASSERT_EQ(described.size(), 2u);
  EXPECT_EQ(as_text(described[0][3]), "ns=1");
  EXPECT_EQ(as_text(described[1][2]), "vras");
  EXPECT_EQ(as_text(described[1][3]), "ny=4");
  ws->clear_control();
  ws->add_control(-1, "Инициализация");
  // Read before the step, because the recorded value is later compared with the flow of this
  // state.
  const double flow_before = ws->read_numbers(ws->table("sechen"), "psech")[0];
  ASSERT_EQ(ws->step_ut("z"), kStepSuccess);
  ws->add_control(-1, "Шаг");
  // Position 0 puts the snapshot in front, while -1 above appends. The order becomes Первая,
  // Инициализация, Шаг, with the rows 0-1, 2-3 and 4-5.
  ws->add_control(0, "Первая");
  const auto values = ws->tables().item("ots_znach")->write_safe_array("Num,name,kv,value");
  ASSERT_EQ(values.size(), 6u);
  EXPECT_EQ(as_text(values[0][1]), "Первая");
  EXPECT_EQ(as_text(values[2][1]), "Инициализация");
  // Snapshots are numbered from zero by position, so the one for the step has moved from 1 to 2.
  EXPECT_EQ(as_int(values[4][0]), 2);
  EXPECT_DOUBLE_EQ(as_double(values[2][3]), flow_before);
  // The flow has changed since, so the match above shows that a snapshot keeps its value and is
  // not read anew.
  EXPECT_NE(flow_before, ws->read_numbers(ws->table("sechen"), "psech")[0]);
  EXPECT_NEAR(as_double(values[5][3]), ws->read_numbers(ws->table("node"), "vras")[3], 1e-9);
  ws->clear_control();
  EXPECT_EQ(ws->tables().item("ots_znach")->size(), 0);
}

}  // namespace
}  // namespace velto::engine

namespace velto::engine {
namespace {

// A trajectory of another model lists nodes this one lacks: only the present ones are described and
// recorded, the absent ones are reported once with their count.
TEST(LoadingTrajectory, AbsentTrajectoryNodesAreReportedOnceAndNotDescribed) {
  constexpr std::int64_t kAbsent = 20000;
  auto ws = small_loading(5, 10);
  // The Load below replaces the rows set by small_loading, so its two rows are repeated here
  // before the absent ones.
  Rows rows{{i(4), r(5), i(0)}, {i(3), r(1000), i(1)}};
  for (std::int64_t k = 0; k < kAbsent; ++k) rows.push_back({i(100000 + k), r(1), i(0)});
  ws->tables().item("ut_node")->read_safe_array(LoadMode::Load, "ny,pn,sta", rows);
  ws->new_file(velto::test::rastr_template("kpr"));
  // Capturing starts before the loading is prepared, so that reports from every later call are in
  // the text.
  velto::test::LogCapture log;
  ASSERT_EQ(ws->step_ut("i"), kStepSuccess);
  ws->ut_form_control();
  const auto described = ws->tables().item("ots_val")->write_safe_array("Num,table,field,key");
  // No sections are loaded here, which leaves the voltage of node 4 as the only value.
  ASSERT_EQ(described.size(), 1u);
  EXPECT_EQ(as_text(described[0][3]), "ny=4");
  // Five steps stay below the ten allowed, so each must answer success. One value per snapshot
  // makes five rows.
  for (int step = 0; step < 5; ++step) {
    ws->add_control(-1, "Шаг");
    ASSERT_EQ(ws->step_ut("z"), kStepSuccess);
  }
  EXPECT_EQ(ws->tables().item("ots_znach")->size(), 5);
  const std::string text = log.text();
  EXPECT_NE(text.find("узлов ut_node нет в модели: 20000 (100000, 100001,"), std::string::npos) << text.substr(0, 2000);
  EXPECT_NE(text.find("узлов траектории нет в модели: 20000"), std::string::npos);
  // The eleventh absent number must not appear anywhere: the report names a few examples and gives
  // the rest as a count.
  EXPECT_EQ(text.find("100010"), std::string::npos) << "one line per absent node";
}

}  // namespace
}  // namespace velto::engine
