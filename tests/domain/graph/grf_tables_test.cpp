/*
 * Checks the path from a clustered graph to a graphics file. build_grf_tables turns clusters and a
 * graph into node and branch frames, write_graph_topology writes such frames together with text
 * and figure rows, and apply_grf_graphics fills the display tables from a source model. Tests on
 * the GrfFile fixture create their file with new_file after SetUp has put the templates into
 * RastrFile::patterns; the others need no file.
 */
#include "domain/graph/grf_tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "domain/graph/grf_display_tables.h"
#include "domain/graph/grf_graphics.h"
#include "graph_fixture.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/grf_template_without_np.h"
#include "support/temp_dir.h"

namespace velto::graph {
namespace {

using test::branch;
using test::node;

constexpr int kLine = 0;
// This is the graph's branch type. The frame's tip column codes the same switch as 1, while a line
// is 0 in both.
constexpr int kSwitch = 2;

// Wraps one node in a Point cluster, so a test can pass nodes to build_grf_tables without running
// any clustering.
ClusterPtr single(const std::string& id, const NodeKey& node_key) {
  auto cluster = std::make_shared<EnergyClusterRg2>(id, std::vector<NodeKey>{node_key});
  cluster->type_ = ClusterType::Point;
  return cluster;
}

std::int64_t cell(const DataTable& table, std::size_t row, const char* column) { return as_int(table.at(row, column)); }

// Four branches go in and three rows come out, because the two with ip 1, iq 2 and np 1 share a
// key. Rows are expected in the order the branches were added.
TEST(GrfTables, OneRowPerNodeAndPerBranchKeyWithItsKind) {
  GraphNX graph;
  node(graph, 1, "А", 110);
  node(graph, 2, "Б", 110);
  branch(graph, 1, 2, kSwitch, 0);
  branch(graph, 1, 2, kLine, 1);
  branch(graph, 1, 2, kLine, 1);  // the same key again
  branch(graph, 2, 9, kLine, 0);  // an end without a node row still gets its branch row
  const GrfFrames frames = build_grf_tables({single("1", "1"), single("2", "2")}, graph);
  ASSERT_EQ(frames.nodes.row_count(), 2u);
  EXPECT_EQ(frames.nodes.keys(), (std::vector<ColumnKey>{"ny", "k_x", "k_y", "npri"}));
  // Column order is compared as well as names. ind_text is not part of the frame; it appears only
  // once the topology is written.
  EXPECT_EQ(frames.branches.keys(),
            (std::vector<ColumnKey>{"ip", "iq", "tip", "nizg", "izg1_x", "izg1_y", "izg2_x", "izg2_y", "izg3_x",
                                    "izg3_y", "izg4_x", "izg4_y", PARALLEL_COLUMN}));
  ASSERT_EQ(frames.branches.row_count(), 3u);
  EXPECT_EQ(cell(frames.branches, 0, "tip"), 1);
  EXPECT_EQ(cell(frames.branches, 1, "tip"), 0);
  EXPECT_EQ(cell(frames.branches, 1, "np"), 1);
  EXPECT_EQ(cell(frames.branches, 2, "iq"), 9);
  for (std::size_t r = 0; r < 3; ++r) {
    // Routing is left at its default here, so no branch has bends and the eight coordinates must
    // read 0 rather than empty.
    EXPECT_EQ(cell(frames.branches, r, "nizg"), 0);
    for (const std::string& column : IZG_COLUMNS()) EXPECT_EQ(cell(frames.branches, r, column.c_str()), 0);
  }
}

TEST(GrfTables, BusesFromFourBranches) {
  GraphNX graph;
  node(graph, 1, "Шины", 110);
  node(graph, 2, "Точка", 110);
  for (int far = 10; far < 14; ++far) {
    node(graph, far, "Сосед", 110);
    // Nodes 10, 11 and 12 hang on node 1 and node 13 on node 2. With the 1-2 branch added below,
    // node 1 has four branches and becomes a bus, while node 2 has two and stays a point. The
    // neighbours are in no cluster, yet their branches count.
    branch(graph, far < 13 ? 1 : 2, far, kLine);
  }
  branch(graph, 1, 2, kLine);
  const GrfFrames frames = build_grf_tables({single("1", "1"), single("2", "2")}, graph);
  EXPECT_EQ(cell(frames.nodes, 0, "npri"), NPRI_BUS);
  EXPECT_EQ(cell(frames.nodes, 1, "npri"), NPRI_POINT);
}

TEST(GrfTables, PositionsRoundHalvesToEven) {
  GraphNX graph;
  // Two nodes one step apart are centred on 0, so step 5 puts them at ±2.5 and step 7 at ±3.5.
  // Half to even gives 2 and 4: rounding away from zero would fail the first case, truncation the
  // second.
  for (const auto& [step, expected] : std::vector<std::pair<double, std::pair<int, int>>>{{5, {-2, 2}}, {7, {-4, 4}}}) {
    auto line = std::make_shared<EnergyClusterRg2>("1", std::vector<NodeKey>{"1", "2"});
    line->type_ = ClusterType::PowerLine;
    GrfLayoutSettings settings;
    settings.column_step = step;
    const GrfFrames frames = build_grf_tables({line}, graph, settings);
    EXPECT_EQ(cell(frames.nodes, 0, "k_x"), expected.first) << step;
    EXPECT_EQ(cell(frames.nodes, 1, "k_x"), expected.second) << step;
  }
}

TEST(GrfTables, OrthogonalRoutes) {
  // Three feeders of a bus at x 100 with far ends at x 0, 100 and 200.
  EXPECT_NEAR(bus_attachment_x(100, 0, 3), 97.333, 1e-3);
  // Attachments are spread symmetrically about the bus centre, 2.667 apart, so the middle one of
  // three keeps x 100 and a lone feeder stays at the centre.
  EXPECT_NEAR(bus_attachment_x(100, 1, 3), 100, 1e-9);
  EXPECT_NEAR(bus_attachment_x(100, 2, 3), 102.667, 1e-3);
  EXPECT_EQ(bus_attachment_x(100, 0, 1), 100);

  // Bends are offsets from the first end, not absolute positions: in the bus case below, 97 minus
  // 100 gives -3 and 0 minus 50 gives -50. Between two plain points the single bend takes the
  // first end's x and the second's y; ends already in line need none.
  EXPECT_EQ(orthogonal_bends({0, 0}, {10, 20}, false, false, 0, 10), (std::vector<GridPoint>{{0, 20}}));
  EXPECT_TRUE(orthogonal_bends({0, 0}, {0, 20}, false, false, 0, 0).empty());
  // From a bus at (100, 50) attached at 97 to a point at (0, 0): along the bus, then up, then across.
  EXPECT_EQ(orthogonal_bends({100, 50}, {0, 0}, true, false, 97, 0), (std::vector<GridPoint>{{-3, 0}, {-3, -50}}));
  // Bus to bus: down to the middle line and across; a point on one line with its neighbours goes.
  EXPECT_EQ(orthogonal_bends({0, 0}, {30, 40}, true, true, 0, 30), (std::vector<GridPoint>{{0, 20}, {30, 20}}));

  GraphNX graph;
  node(graph, 1, "А", 110);
  node(graph, 2, "Б", 110);
  branch(graph, 1, 2, kLine);
  GrfLayoutSettings routed;
  routed.orthogonal_routing = true;
  const GrfFrames frames = build_grf_tables({single("1", "1"), single("2", "2")}, graph, routed);
  const std::int64_t dx = cell(frames.nodes, 1, "k_x") - cell(frames.nodes, 0, "k_x");
  const std::int64_t dy = cell(frames.nodes, 1, "k_y") - cell(frames.nodes, 0, "k_y");
  // The layout chooses the positions, so the expected count is derived from them: one bend when
  // the nodes differ on both axes, none when a straight line joins them.
  EXPECT_EQ(cell(frames.branches, 0, "nizg"), dx != 0 && dy != 0 ? 1 : 0);
}

class GrfFile : public ::testing::Test {
 protected:
  // The patterns are shared state, and one test below swaps in a changed template. Setting them
  // before each test keeps that change from leaking into the next.
  void SetUp() override { rastr::RastrFile::patterns = rastr::test::shipped_templates(); }
  velto::test::TempDir dir_;
};

Value whole(std::int64_t value) { return Value(value); }

// Two nodes, a switch 1-2 np 0 and a line 1-2 np 3, as build_grf_tables frames them.
GrfFrames two_nodes_two_parallels() {
  const DataTable nodes = DataTable::from_rows(
      {"ny", "k_x", "k_y", "npri"},
      {{whole(1), whole(0), whole(0), whole(0)}, {whole(2), whole(5), whole(9), whole(2)}});
  Rows branch_rows;
  // The pairs use the frame's coding, so tip 1 is the switch and tip 0 the line.
  for (const auto& [tip, np] : {std::pair{1, 0}, std::pair{0, 3}}) {
    Row row{whole(1), whole(2), whole(tip), whole(0)};
    // Eight zeros stand for izg1_x to izg4_y. With the four values before them and np after, a row
    // has thirteen values, matching the keys built below; the order must follow VETV_COLUMNS.
    for (int i = 0; i < 8; ++i) row.emplace_back(whole(0));
    row.emplace_back(whole(np));
    branch_rows.push_back(std::move(row));
  }
  std::vector<ColumnKey> vetv_keys(VETV_COLUMNS().begin(), VETV_COLUMNS().end());
  vetv_keys.emplace_back(PARALLEL_COLUMN);
  return {nodes, DataTable::from_rows(vetv_keys, branch_rows)};
}

TEST_F(GrfFile, TopologyWithItsTextAndFigureBlocks) {
  rastr::RastrModel grf(dir_ / "new.grf", true);
  grf.fl.new_file("grf");
  const GrfFrames frames = two_nodes_two_parallels();
  write_graph_topology(grf, frames.nodes, frames.branches);

  const auto node_rows = (*grf.tb)("graph_node").get_df("ny,k_y,npri,ind_text,ind_fig", "");
  ASSERT_TRUE(node_rows);
  EXPECT_EQ(cell(*node_rows, 1, "k_y"), 9);
  EXPECT_EQ(cell(*node_rows, 1, "npri"), 2);
  EXPECT_EQ(cell(*node_rows, 0, "ind_text"), 0);
  // ind_text is an offset into the text rows. Each node takes seven, so the second starts at 7;
  // the branches follow both nodes at 14 and take six each, hence 20 for the second. Figures go
  // three to a node, hence ind_fig 3.
  EXPECT_EQ(cell(*node_rows, 1, "ind_text"), 7);
  EXPECT_EQ(cell(*node_rows, 1, "ind_fig"), 3);
  // The shipped template numbers parallel branches: np is written with the thirteen columns.
  const auto vetv_rows = (*grf.tb)("graph_vetv").get_df("ip,iq,np,tip,ind_text", "");
  ASSERT_TRUE(vetv_rows);
  ASSERT_EQ(vetv_rows->row_count(), 2u);
  EXPECT_EQ(cell(*vetv_rows, 1, "np"), 3);
  EXPECT_EQ(cell(*vetv_rows, 0, "tip"), 1);
  EXPECT_EQ(cell(*vetv_rows, 0, "ind_text"), 14);
  EXPECT_EQ(cell(*vetv_rows, 1, "ind_text"), 20);
  // Two nodes give 14 rows and two branches 12; five blocks of 26 make 130, so row 129 read below
  // is the last one. Likewise row 5 is the last of the six figures.
  EXPECT_EQ((*grf.tb)("graph_text").size(), 5 * (14 + 12));
  EXPECT_EQ((*grf.tb)("graph_figur").size(), 6);
  EXPECT_EQ(as_int((*grf.tb)("graph_text").cols()("size_y").z(129)), 50);
  EXPECT_EQ(as_int((*grf.tb)("graph_figur").cols()("zapret").z(5)), 1);
}

// A graphics template whose graph_vetv has only the thirteen columns: the parallel branches are
// written in their order, without np.
TEST_F(GrfFile, TemplateWithoutNpGetsTheThirteenColumns) {
  rastr::TemplateMap templates = rastr::test::shipped_templates();
  // Only the graphics entry is replaced; the other templates stay as shipped.
  templates["графика.grf"] = velto::test::write_grf_template_without_np(dir_.path());
  rastr::RastrFile::patterns = templates;
  rastr::RastrModel grf(dir_ / "new.grf", true);
  grf.fl.new_file("grf");
  // Guards the premise: if the template still had np, the checks below would not exercise the
  // narrower write.
  ASSERT_FALSE((*grf.tb)("graph_vetv").check_field(PARALLEL_COLUMN, false));
  const GrfFrames frames = two_nodes_two_parallels();
  write_graph_topology(grf, frames.nodes, frames.branches);
  const auto vetv_rows = (*grf.tb)("graph_vetv").get_df(
      "ip,iq,tip,nizg,izg1_x,izg1_y,izg2_x,izg2_y,izg3_x,izg3_y,izg4_x,izg4_y,ind_text", "");
  ASSERT_TRUE(vetv_rows);
  ASSERT_EQ(vetv_rows->row_count(), 2u);
  // Both rows have ip 1 and iq 2, and without np only their order tells them apart: the switch
  // first, then the line.
  EXPECT_EQ(cell(*vetv_rows, 0, "tip"), 1);
  EXPECT_EQ(cell(*vetv_rows, 1, "tip"), 0);
  EXPECT_EQ(cell(*vetv_rows, 1, "iq"), 2);
  EXPECT_EQ(cell(*vetv_rows, 1, "ind_text"), 20);
  EXPECT_EQ((*grf.tb)("graph_text").size(), 5 * (14 + 12));
}

TEST_F(GrfFile, DisplayTablesOfBothVariants) {
  const auto source_path = rastr::test::copy_sample(dir_ / "src", {".rg2"});
  rastr::RastrModel source(source_path);
  source.fl.load_if_not();
  // Both variants are applied from the same loaded source, each to a newly created file, so rows
  // of the first pass cannot satisfy the second.
  for (const bool short_circuit : {false, true}) {
    rastr::RastrModel grf(dir_ / "new.grf", true);
    grf.fl.new_file("grf");
    apply_grf_graphics(grf, source, short_circuit);
    EXPECT_EQ((*grf.tb)("graph_unom").size(), 25);
    EXPECT_EQ(as_int((*grf.tb)("graph_unom").cols()("color").z(7)), rgb(0, 153, 255));
    EXPECT_EQ((*grf.tb)("graph_settext").size(), 70);
    EXPECT_EQ(as_int((*grf.tb)("graph_com").cols()("col_n_emb").z(0)), MAGENTA);
    const long areas = (*source.tb)("area").size();
    ASSERT_EQ((*grf.tb)("graph_area").size(), areas);
    rastr::RastrTable grad = (*grf.tb)("graph_grad");
    if (short_circuit) {
      // Text rows are addressed as layer times LAYER_STEP plus a position, so this is position 3
      // of layer 2, counting from zero.
      EXPECT_EQ((*grf.tb)("graph_settext").cols()("tip").zs(2 * LAYER_STEP + 3), "tkz_3f_d");
      continue;
    }
    // Only gradients whose field the source has; the strings exactly as given.
    ASSERT_GT(grad.size(), 0);
    for (long r = 0; r < grad.size(); ++r) {
      const std::string field = grad.cols()("field").zs(r);
      const bool node_field = as_int(grad.cols()("isnode").z(r)) == 1;
      // isnode decides which source table must have the field; looking in the wrong one would
      // report a valid gradient as missing.
      EXPECT_TRUE((*source.tb)(node_field ? "node" : "vetv").check_field(field, false)) << field;
      if (field == "i_zag") {
        EXPECT_EQ(grad.cols()("therest").zs(r),
                  "-1n0.000n0.000;16777215n0.615n70.000;32768n0.754n99.000;9606394n0.770n100.000;255n1.000n130.000;");
      }
    }
    rastr::RastrTable text = (*grf.tb)("graph_settext");
    // Row 7 depends on the source: with an S_max field it shows that, otherwise slb. The test asks
    // the model instead of assuming what the sample holds.
    const bool s_max = (*source.tb)("vetv").check_field("S_max", false).has_value();
    EXPECT_EQ(text.cols()("tip").zs(7), s_max ? "S_max" : "slb");
    EXPECT_EQ(as_int(text.cols()("napr").z(7)), 1);
    EXPECT_EQ(text.cols()("tip").zs(4 * LAYER_STEP + 3), "AutoBsh");
    EXPECT_EQ(as_int(text.cols()("color").z(4 * LAYER_STEP)), CYAN);
  }
}

TEST_F(GrfFile, AreaColoursWrapAndLongerTextLayersKeepTheirRows) {
  const auto source_path = rastr::test::copy_sample(dir_ / "src", {".rg2"});
  rastr::RastrModel source(source_path);
  source.fl.load_if_not();
  rastr::RastrTable areas = (*source.tb)("area");
  areas.set_size(40);
  // Numbers run from 1, so row 32 holds area 33, the first one past the 32 colours, and must take
  // colour 0 again.
  for (long i = 0; i < 40; ++i) areas.cols()("na").set_z(i, Value(std::int64_t{i + 1}));

  rastr::RastrModel grf(dir_ / "new.grf", true);
  grf.fl.new_file("grf");
  rastr::RastrTable text = (*grf.tb)("graph_settext");
  // A new file gets 70 text rows from apply_grf_graphics. Growing the table to 100 first puts row
  // 90 beyond them, where its text must survive, while row 27 lies inside and its napr of 1 must
  // be overwritten with 0.
  text.set_size(100);
  text.cols()("tip").set_z(90, Value(std::string("свой")));
  text.cols()("napr").set_z(27, Value(std::int64_t{1}));
  apply_grf_graphics(grf, source, false);
  rastr::RastrTable colours = (*grf.tb)("graph_area");
  ASSERT_EQ(colours.size(), 40);
  EXPECT_EQ(as_int(colours.cols()("na").z(32)), 33);
  EXPECT_EQ(as_int(colours.cols()("color").z(32)), AREA_COLORS()[0]);
  EXPECT_EQ(text.size(), 100);
  EXPECT_EQ(text.cols()("tip").zs(90), "свой");
  EXPECT_EQ(as_int(text.cols()("napr").z(27)), 0);
}

TEST(GrfDisplayTables, PalettesAndVariantsAsListed) {
  EXPECT_EQ(UNOM_ROWS().size(), 25u);
  EXPECT_EQ(AREA_COLORS().size(), 32u);
  EXPECT_EQ(AREA_COLORS()[31], rgb(0, 250, 154));
  EXPECT_EQ(GRAD_TKZ().size(), 9u);
  EXPECT_EQ(GRAD_RG2().size(), 11u);
  EXPECT_EQ(TEXT_TKZ().size(), 36u);
  // This variant's list comes in two parts, a fixed one and one picked by two flags, so the total
  // is checked over both.
  EXPECT_EQ(TEXT_RG2().size() + text_rg2_chosen(true, false).size(), 60u);
  EXPECT_EQ(std::string(text_rg2_chosen(true, false)[1].tip), "ib");
  // The numbers read with red in the lowest byte: 16744448 is 0xFF8000, that is blue 255, green
  // 128, red 0.
  EXPECT_EQ(BLUE, 16744448);
  EXPECT_EQ(VIOLET, 16711808);
  EXPECT_EQ(CYAN, 16776960);
}

}  // namespace
}  // namespace velto::graph
