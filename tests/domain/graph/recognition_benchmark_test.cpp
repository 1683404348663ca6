#include <ctime>

#include <gtest/gtest.h>

#include "core/text/path_text.h"
#include "domain/graph/fake_model.h"
#include "domain/graph/grf_tables.h"
#include "domain/graph/recognize_rm.h"
#include "domain/grid/energy_objects.h"
#include "domain/grid/rastr_power_system_model.h"
#include "domain/grid/structure.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::graph {
namespace {

// The largest reference grid as a short-circuit model, its nodes named "ПС {n} {uhom}", against a
// structure of 3,000 substations, without the AI helper.
struct LargeGridRun {
  std::size_t clusters = 0;
  std::size_t nodes = 0;
  std::size_t laid_out_nodes = 0;
  double recognition_seconds = 0;
  double layout_seconds = 0;
};

LargeGridRun recognise_and_lay_out_a_large_grid() {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  velto::test::TempDir dir;
  const auto path = dir.path() / "case2383wp.rg2";
  const auto network = velto::test::load_matpower_network(velto::test::grids_dir() / "case2383wp.m");
  velto::test::workspace_of(network, 0.01)->save(text::path_text(path), velto::test::rastr_template("rg2"));
  rastr::RastrModel rm(path);
  rm.fl.load_if_not();
  const auto imported = grid::adapt_rastr_model(rm);
  // The tables as a short-circuit model holds them.
  test::FakeModel model("rst");
  model.node_table.data = *imported->tb().node().get_df("tip,sta,ny,uhom,na,npa", "");
  model.vetv_table.data = *imported->tb().vetv().get_df("tip,sta,ip,iq,np,name,dname,r,x,ktr,groupid,na,npa", "");
  std::vector<Value> names;
  for (const auto& row : model.node_table.data) {
    names.push_back(Value("ПС " + as_text(row["ny"]) + " " + std::to_string(static_cast<int>(as_double(row["uhom"])))));
  }
  model.node_table.data.add_column("name", Column::from_values(names));

  grid::Structure structure;
  for (int k = 1; k <= 3000; ++k) {
    grid::ObjectArgs args;
    args.type_ = "Подстанция";
    args.name = "ПС " + std::to_string(k * 7) + " кВ";
    args.u_nom = k % 2 ? 220.0 : 400.0;
    args.print_ = false;
    structure.append(std::make_unique<grid::Substation>(args));
  }

  LargeGridRun run;
  run.nodes = model.node_table.data.row_count();
  // Processor time of this single-threaded work, so that a machine busy with other tests counts less.
  const std::clock_t start = std::clock();
  RecognizeRst recognizer(model, "", {"Томская область"});
  recognizer.recognize(structure, 65, 100);
  recognizer.set_cluster_rm();
  run.recognition_seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  run.clusters = recognizer.manager_cluster->clusters.size();

  // The layout of a new graphics file from the same clusters.
  const std::clock_t layout_start = std::clock();
  const GrfFrames frames = build_grf_tables(recognizer);
  run.layout_seconds = static_cast<double>(std::clock() - layout_start) / CLOCKS_PER_SEC;
  run.laid_out_nodes = frames.nodes.row_count();
  rastr::RastrFile::patterns.reset();
  return run;
}

TEST(RecognitionOfALargeGrid, ClustersItAndLaysOutEveryNode) {
  const LargeGridRun run = recognise_and_lay_out_a_large_grid();
  EXPECT_GT(run.clusters, 1000u);
  EXPECT_EQ(run.laid_out_nodes, run.nodes);
}

// The time limits, by hand: a processor shared with a whole parallel test suite stretches even
// processor time past them.
TEST(RecognitionBenchmark, DISABLED_LargeGridIsRecognisedAndWrittenWithinTenSecondsAndLaidOutWithinTwo) {
  const LargeGridRun run = recognise_and_lay_out_a_large_grid();
  EXPECT_LT(run.recognition_seconds, 10.0);
  EXPECT_LT(run.layout_seconds, 2.0);
}

}  // namespace
}  // namespace velto::graph
