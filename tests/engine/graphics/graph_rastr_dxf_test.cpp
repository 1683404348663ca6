// Graph.GraphRastr: the DXF of a model's graphics, read back through dxflib.

#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/graphics/branch_text_layout.h"
#include "engine/graphics/graph_rastr.h"
#include "engine/graphics/graphics_drawing.h"
#include "support/grf_template_without_np.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"
#include "support/values.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace velto::engine {
namespace {

using velto::test::i;

// Passed as the first argument of read_from_rastr_int wherever a test reads graphics, so the tests
// ask for the same columns of node and vetv.
const char* kAttributes = "node[ny,uhom,na,sta,sel,tip,_epn,_epg,_esh,_ekn],vetv[ip,iq,np,sta,sel,tip,_zbg,_zen,na,groupid]";
// Passed as the second argument of the same call. MissingGraphicsRaiseTheRecognisedError relies on
// this list too: it names graph_node and its neighbours while the workspace holds none of them.
const char* kTables =
    "graph_node,graph_vetv,graph_text,graph_figur,graph_nadp,graph_com,graph_settext,graph_kadr,graph_unom,"
    "graph_area,graph_grad,graph_params,graph2_block,graph2_drawitems,graph2_selvalues,graph2_path";

// Gathers what dxflib reports while it parses a file, in file order. The vectors for one kind of
// entity grow together, so index k in texts, text_colours and text_data is the same text, and
// circles pairs with circle_colours in the same way. A new override has to keep them in step.
struct Entities : DL_CreationAdapter {
  struct Polyline {
    // Filled one vertex at a time by addVertex after the polyline itself was announced, so the
    // list is complete once the parse has ended.
    std::vector<std::pair<double, double>> points;
    int colour = -1;
  };
  std::vector<DL_LineData> lines;
  std::vector<DL_CircleData> circles;
  std::vector<Polyline> polylines;
  std::vector<std::string> texts;  // as stored (cp1251)
  std::vector<int> text_colours;
  std::vector<DL_TextData> text_data;
  std::vector<int> circle_colours;
  std::string code_page;

  void addLine(const DL_LineData& d) override { lines.push_back(d); }
  void addCircle(const DL_CircleData& d) override {
    // The colour is not part of the circle data: dxflib keeps the attributes of the entity being
    // reported in the adapter, so they must be read inside this callback, before the next entity
    // replaces them.
    circles.push_back(d);
    circle_colours.push_back(getAttributes().getColor24());
  }
  // Starts an empty polyline that later addVertex calls extend. The colour is taken here because
  // the attributes at this moment belong to the polyline.
  void addPolyline(const DL_PolylineData&) override { polylines.push_back({{}, getAttributes().getColor24()}); }
  void addVertex(const DL_VertexData& d) override {
    // A vertex carries no reference to its polyline and belongs to the latest one. With no
    // polyline yet it is dropped, since back() of an empty vector is undefined.
    if (!polylines.empty()) polylines.back().points.emplace_back(d.x, d.y);
  }
  void addText(const DL_TextData& d) override {
    texts.push_back(d.text);
    text_colours.push_back(getAttributes().getColor24());
    text_data.push_back(d);
  }
  void setVariableString(const std::string& name, const std::string& value, int) override {
    // Header variables arrive here by name. The code page is kept because it tells a reader how to
    // decode the bytes of the texts.
    if (name == "$DWGCODEPAGE") code_page = value;
  }
};

// Parses the file and returns what was reported. The check is an EXPECT because an ASSERT cannot
// be used in a function that returns a value; after a failed parse the caller gets whatever was
// gathered up to then.
Entities read_back(const std::filesystem::path& path) {
  Entities e;
  DL_Dxf dxf;
  std::ifstream file(path, std::ios::binary);  // the library opens a narrow name in the system code page
  EXPECT_TRUE(dxf.in(file, &e)) << path;
  return e;
}

std::filesystem::path samples() { return velto::test::source_root() / "help" / "test_rm"; }

// The extension is given without its dot, as in sample("grf"). The name has Cyrillic letters and a
// degree sign, so it goes through to_path instead of straight into a narrow path constructor.
std::filesystem::path sample(const std::string& extension) {
  return samples() / velto::text::to_path("Зимний максимум 2026 (минус 25°C)." + extension);
}

TEST(GraphRastrDxf, SampleModelReadsBackWithItsEntitiesAndCyrillicTexts) {
  velto::test::TempDir dir;
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, velto::text::path_text(sample("rst")), velto::test::rastr_template("rst"));
  ws.load(LoadMode::Load, velto::text::path_text(sample("grf")), velto::test::rastr_template("grf"));
  // Gives the first node a short-circuit text, so that the layer set up below has something to
  // draw.
  ws.tables().item("node")->cols()->item("tkz_3i1f")->set_z(0, Value("12.3/4.5"));
  // The short-circuit text layer of profile 0: slot 3, red.
  auto settext = ws.tables().item("graph_settext");
  // The position of a row is its slot, so the order of the four rows given next matters: tkz_3i1f
  // has to come fourth to land in slot 3.
  settext->set_size(14);
  settext->read_safe_array(LoadMode::Load, "tip,sy,color,zapret",
                           {{Value("name"), i(50), i(0), i(0)}, {Value("vras"), i(37), i(0), i(1)},
                            {Value("ny"), i(37), i(0), i(1)}, {Value("tkz_3i1f"), i(50), i(255), i(0)}});
  GraphRastr graph;
  graph.read_from_rastr_int(ws, kAttributes, kTables);
  // The Cyrillic file name takes the export through a path that plain ASCII names would not
  // exercise.
  const auto path = dir / "рисунок.dxf";
  // Despite its name, import_dxf writes the drawing to the given path; read_back then opens that
  // file.
  graph.import_dxf(velto::text::path_text(path));

  const auto e = read_back(path);
  const auto& graph_node = ws.table("graph_node");
  const auto npri = graph_node.numbers("npri");
  // A node with a positive npri is drawn as a bar, which gives one line entity; the remaining
  // nodes become circles. The two counts below therefore add up to the rows of graph_node.
  const auto bars = static_cast<std::size_t>(std::count_if(npri.begin(), npri.end(), [](double v) { return v > 0; }));
  EXPECT_EQ(e.lines.size(), bars);
  EXPECT_EQ(e.circles.size(), graph_node.rows() - bars);
  EXPECT_EQ(e.polylines.size(), ws.table("graph_vetv").rows());
  EXPECT_EQ(e.code_page, "ANSI_1251");
  std::set<std::string> texts;
  // The file holds cp1251 bytes and the tables hold decoded text, so the comparison needs the
  // decoded form. A set is enough because only the presence of a text is asked for.
  for (const auto& t : e.texts) texts.insert(text::decode_cp1251(t));
  for (const auto& name : ws.table("node").texts("name")) EXPECT_TRUE(texts.count(name)) << name;
  EXPECT_TRUE(texts.count("12.3/4.5"));
  // Walks by index because the colour sits at the same index of a parallel vector. The text is
  // plain ASCII, so its cp1251 bytes can be compared without decoding.
  for (std::size_t k = 0; k < e.texts.size(); ++k)
    if (e.texts[k] == "12.3/4.5") {
      EXPECT_EQ(e.text_colours[k], 0xFF0000) << "red in DXF order";
    }
  // The branch 1-3 runs from bar 1 through its two bends to bar 3.
  bool found = false;
  // Four points are two ends and two bends.
  for (const auto& p : e.polylines)
    if (p.points.size() == 4) found = true;
  EXPECT_TRUE(found);
}

// Checks the pure mapping functions first and then the same mapping through a written file, on a
// network small enough to work out by hand.
TEST(GraphRastrDxf, CoordinatesColoursAndBarsFollowTheMapping) {
  // The tables keep red in the lowest byte and blue in the third, while DXF keeps red in the third
  // byte and blue in the lowest. The outer bytes change places and green stays: 65280 is 0x00FF00
  // on both sides.
  EXPECT_EQ(dxf_true_colour(255), 0xFF0000) << "pure red";
  EXPECT_EQ(dxf_true_colour(256 * 255), 0x00FF00);
  EXPECT_EQ(dxf_true_colour(65536 * 255), 0x0000FF);
  // One grid step is 2 drawing units, x starts at 20 and y runs down from 280. So x = 20 + 2 * 5 =
  // 30 and y = 280 - 2 * 150 = -20. The coordinates expected further down follow from the same
  // sums.
  const auto p = drawing_point(5, 150);
  EXPECT_DOUBLE_EQ(p.x, 30);
  EXPECT_DOUBLE_EQ(p.y, -20);

  velto::test::TempDir dir;
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, "", velto::test::rastr_template("rg2"));
  ws.tables().item("node")->read_safe_array(LoadMode::Load, "ny,uhom", {{i(1), i(110)}, {i(2), i(220)}});
  ws.tables().item("vetv")->read_safe_array(LoadMode::Load, "ip,iq", {{i(1), i(2)}});
  ws.new_file(velto::test::rastr_template("grf"));
  // Node 1 has npri 10 and becomes a bar ten steps long; node 2 has npri 0 and becomes a circle.
  // One of each kind makes the entity counts below unambiguous.
  ws.tables().item("graph_node")->read_safe_array(LoadMode::Load, "ny,k_x,k_y,npri", {{i(1), i(0), i(0), i(10)},
                                                                                     {i(2), i(30), i(20), i(0)}});
  // One bend at grid point (4, 20), which lies under the bar of node 1 because the bar spans steps
  // 0 to 10.
  ws.tables().item("graph_vetv")->read_safe_array(LoadMode::Load, "ip,iq,np,nizg,izg1_x,izg1_y",
                                                  {{i(1), i(2), i(0), i(1), i(4), i(20)}});
  // The two voltages get different colours, so a branch or circle coloured by the wrong node would
  // show: 110 is red and 220 is green.
  ws.tables().item("graph_unom")->read_safe_array(LoadMode::Load, "unom,color", {{i(110), i(255)}, {i(220), i(65280)}});
  GraphRastr graph;
  graph.read_from_rastr_int(ws, kAttributes, kTables);
  const auto path = dir / "схема.dxf";
  graph.import_dxf(velto::text::path_text(path));
  const auto e = read_back(path);
  ASSERT_EQ(e.lines.size(), 1u);
  // The bar starts at 20 + 2 * 0 = 20 and ends at 20 + 2 * 10 = 40, at the height 280 of grid row
  // 0.
  EXPECT_DOUBLE_EQ(e.lines[0].x1, 20);
  EXPECT_DOUBLE_EQ(e.lines[0].x2, 40);
  EXPECT_DOUBLE_EQ(e.lines[0].y1, 280);
  ASSERT_EQ(e.circles.size(), 1u);
  EXPECT_DOUBLE_EQ(e.circles[0].radius, 0.5);
  // Node 2 is at 220, whose table colour 65280 is green in either byte order.
  EXPECT_EQ(e.circle_colours[0], 0x00FF00);
  ASSERT_EQ(e.polylines.size(), 1u);
  const auto& points = e.polylines[0].points;
  // The end on the bar, the single bend and the end at node 2. Indexing the points below needs
  // this ASSERT to stop the test when one is absent.
  ASSERT_EQ(points.size(), 3u);
  // The branch does not leave from the start of the bar at 20: it slides along the bar to the x of
  // its bend, 20 + 2 * 4 = 28, so that its first segment is vertical.
  EXPECT_DOUBLE_EQ(points[0].first, 28) << "meets the bar under its bend";
  EXPECT_DOUBLE_EQ(points[1].first, 28);
  // The bend is at grid row 20: 280 - 2 * 20 = 240.
  EXPECT_DOUBLE_EQ(points[1].second, 240);
  // Node 2 is at grid column 30: 20 + 2 * 30 = 80.
  EXPECT_DOUBLE_EQ(points[2].first, 80);
  EXPECT_EQ(e.polylines[0].colour, 0xFF0000) << "the colour of the ip node's voltage";
}

// A name is as high as the finest spacing of bays along a bar, one grid step, so it reads in a view
// of the whole drawing; its first line under the node stays within the step (border=1 takes it in),
// and no two names of a sample model overlap.
TEST(GraphRastrDxf, SampleNamesStandAboutAGridStepHighWithoutOverlapping) {
  // Measured from the mapping itself, so the limits below follow it if the scale changes. With the
  // present mapping it is 22 - 20 = 2.
  const double step = drawing_point(1, 0).x - drawing_point(0, 0).x;
  int models = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples())) {
    auto grf = entry.path();
    grf.replace_extension(".grf");
    // A model takes part when its .rg2 has a .grf of the same stem beside it; other files of the
    // folder are passed over. The extension is replaced in a copy, so entry still points to the
    // model.
    if (entry.path().extension() != ".rg2" || !std::filesystem::exists(grf)) continue;
    ++models;
    const std::string stem = velto::text::path_text(entry.path().stem());
    velto::test::TempDir dir;
    Workspace ws(engine_calculations());
    ws.load(LoadMode::Load, velto::text::path_text(entry.path()), velto::test::rastr_template("rg2"));
    ws.load(LoadMode::Load, velto::text::path_text(grf), velto::test::rastr_template("grf"));
    const auto& settext = ws.table("graph_settext");
    ASSERT_FALSE(settext.texts("tip").empty()) << stem;
    // The expected height is taken from the first row of graph_settext, so that row has to be the
    // layer of names.
    ASSERT_EQ(settext.texts("tip")[0], "name") << stem;
    const double height = settext.numbers("sy").at(0) / kTextSizePerUnit;
    GraphRastr graph;
    graph.read_from_rastr_int(ws, kAttributes, kTables);
    const auto path = dir / "схема.dxf";
    graph.import_dxf(velto::text::path_text(path));
    const auto e = read_back(path);

    const auto names = ws.table("node").texts("name");
    // Equal names collapse here, while the boxes below are gathered per drawn text. Their sizes
    // agree only if the sample's names are distinct and each is drawn once.
    const std::set<std::string> known(names.begin(), names.end());
    struct Box {
      double x0, y0, x1, y1;
      std::string text;
    };
    // Upright rectangles that grow right and up from the insertion point of the text; the angle is
    // not taken into account.
    std::vector<Box> boxes;
    for (const auto& t : e.text_data) {
      const std::string name = text::decode_cp1251(t.text);
      // Texts that are not node names, such as flows, are left out of this check.
      if (!known.count(name)) continue;
      EXPECT_DOUBLE_EQ(t.height, height) << stem << ": " << name;
      // A generous width: 0.7 of the height per letter (cp1251 has a byte per letter).
      boxes.push_back({t.ipx, t.ipy, t.ipx + 0.7 * t.height * static_cast<double>(t.text.size()), t.ipy + t.height, name});
    }
    EXPECT_EQ(boxes.size(), known.size()) << stem;
    // With a step of 2 this and the next check keep the height between 1 and 2 / 1.2, about 1.67.
    EXPECT_GE(height, 0.5 * step) << stem;
    EXPECT_LE(height * 1.2, step) << stem << ": the first line under a node";
    for (std::size_t a = 0; a < boxes.size(); ++a)
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        // Two upright boxes are apart when one ends before the other begins in x or in y. Boxes
        // that merely touch count as apart because of the <= signs.
        const bool apart = boxes[a].x1 <= boxes[b].x0 || boxes[b].x1 <= boxes[a].x0 || boxes[a].y1 <= boxes[b].y0 ||
                           boxes[b].y1 <= boxes[a].y0;
        EXPECT_TRUE(apart) << stem << ": " << boxes[a].text << " / " << boxes[b].text;
      }
  }
  // Without this the test would pass on a folder where no pair of files was found, having checked
  // nothing.
  EXPECT_GE(models, 4);
}

// The flows of the shipped graphics settings: P and Q of the start by the start and of the end by the
// end of every drawn branch, along its end segment, reading left to right or upward, clear of the node
// names and of one another.
TEST(GraphRastrDxf, SampleBranchesShowTheirFlowsAlongEachEnd) {
  velto::test::TempDir dir;
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, velto::text::path_text(sample("rg2")), velto::test::rastr_template("rg2"));
  ws.load(LoadMode::Load, velto::text::path_text(sample("grf")), velto::test::rastr_template("grf"));
  GraphRastr graph;
  graph.read_from_rastr_int(ws, kAttributes, kTables);
  const auto path = dir / "схема.dxf";
  graph.import_dxf(velto::text::path_text(path));
  const auto e = read_back(path);

  // A text's rectangle, turned with it (0.6 of the height per letter, as the export counts).
  struct Box {
    // In order around the rectangle: start of the baseline, its end, then the upper corner at the
    // end and the one at the start. overlap takes neighbours in this array for edges, so the order
    // must be kept.
    std::pair<double, double> corners[4];
    std::string text;
  };
  auto box_of = [](const DL_TextData& t) {
    // dxflib gives the angle in radians. The baseline runs along (c, s) and the height along (-s,
    // c). A text of 5 letters and height 1 turned by a quarter at the origin has w = 3 and the
    // corners (0, 0), (0, 3), (-1, 3), (-1, 0).
    const double w = 0.6 * t.height * static_cast<double>(t.text.size()), c = std::cos(t.angle), s = std::sin(t.angle);
    return Box{{{t.ipx, t.ipy},
                {t.ipx + w * c, t.ipy + w * s},
                {t.ipx + w * c - t.height * s, t.ipy + w * s + t.height * c},
                {t.ipx - t.height * s, t.ipy + t.height * c}},
               fmt::format("«{}» at ({:.2f}, {:.2f})", text::decode_cp1251(t.text), t.ipx, t.ipy)};
  };
  // Separating axes: two rectangles are apart when the normal of an edge of one separates them.
  auto overlap = [](const Box& a, const Box& b) {
    // Opposite edges of a rectangle are parallel, so two neighbouring edges of each box supply
    // every axis that has to be tried.
    for (const Box* box : {&a, &b})
      for (int k = 0; k < 2; ++k) {
        const double nx = -(box->corners[k + 1].second - box->corners[k].second),
                     ny = box->corners[k + 1].first - box->corners[k].first;
        double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
        for (const auto& [x, y] : a.corners) a_lo = std::min(a_lo, x * nx + y * ny), a_hi = std::max(a_hi, x * nx + y * ny);
        for (const auto& [x, y] : b.corners) b_lo = std::min(b_lo, x * nx + y * ny), b_hi = std::max(b_hi, x * nx + y * ny);
        // The normal is as long as its edge, which stretches the projections by the same factor.
        // Scaling the allowance by that length makes it 1e-6 of a drawing unit for edges of any
        // length, so boxes that touch are not reported for rounding.
        const double room = 1e-6 * std::hypot(nx, ny);
        if (a_hi <= b_lo + room || b_hi <= a_lo + room) return false;
      }
    return true;
  };
  const auto names = ws.table("node").texts("name");
  const std::set<std::string> known(names.begin(), names.end());
  std::vector<Box> name_boxes;
  // Indices into e.text_data of the texts that are not names. Those matched to a flow are removed
  // one by one below.
  std::vector<std::size_t> free_texts;
  for (std::size_t k = 0; k < e.text_data.size(); ++k) {
    if (known.count(text::decode_cp1251(e.text_data[k].text)))
      name_boxes.push_back(box_of(e.text_data[k]));
    else
      free_texts.push_back(k);
  }

  const auto& vetv = ws.table("vetv");
  const auto ip = vetv.numbers("ip"), iq = vetv.numbers("iq"), np = vetv.numbers("np");
  const auto graph_ip = ws.table("graph_vetv").numbers("ip"), graph_iq = ws.table("graph_vetv").numbers("iq"),
             graph_np = ws.table("graph_vetv").numbers("np");
  // The polylines come in the order of the graph_vetv rows, so b indexes both. Equal counts are
  // the precondition for that.
  ASSERT_EQ(e.polylines.size(), graph_ip.size());
  std::vector<Box> flow_boxes;
  for (std::size_t b = 0; b < graph_ip.size(); ++b) {
    // Finds the model branch with the same ends and np; row stays at ip.size() when there is none,
    // which the ASSERT below catches before row is used as an index.
    std::size_t row = 0;
    while (row < ip.size() && !(ip[row] == graph_ip[b] && iq[row] == graph_iq[b] && np[row] == graph_np[b])) ++row;
    ASSERT_LT(row, ip.size());
    const auto& points = e.polylines[b].points;
    const std::string branch = fmt::format("{}-{}-{}", graph_ip[b], graph_iq[b], graph_np[b]);
    // Length of the whole branch along its bends. Half of it is the limit up to which a text
    // counts as standing by one end.
    double total = 0;
    for (std::size_t k = 1; k < points.size(); ++k)
      total += std::hypot(points[k].first - points[k - 1].first, points[k].second - points[k - 1].second);
    for (const bool at_start : {true, false}) {
      // The text lies along a segment, beside it, within the half of the branch at its end.
      auto along_its_half = [&](const DL_TextData& t) {
        const double c = std::cos(t.angle), s = std::sin(t.angle);
        const double w = 0.6 * t.height * static_cast<double>(t.text.size());
        double before = 0;
        for (std::size_t k = 1; k < points.size(); ++k) {
          // For the far end the polyline is walked backward, so k = 1 is the last segment. In this
          // way before and along are distances from the end being examined, and one condition
          // serves both ends.
          const auto& a = at_start ? points[k - 1] : points[points.size() - k];
          const auto& z = at_start ? points[k] : points[points.size() - k - 1];
          const double length = std::hypot(z.first - a.first, z.second - a.second);
          // A segment of zero length gives NaN here. The comparisons below are then false, so it
          // matches no text and adds nothing to before.
          const double ux = (z.first - a.first) / length, uy = (z.second - a.second) / length;
          // The insertion point projected on the segment, counted from a. For the end of the text
          // the next line adds its width, signed by whether it reads with the walk or against it,
          // so either value may be the smaller.
          const double along = (t.ipx - a.first) * ux + (t.ipy - a.second) * uy;
          const double end_along = along + w * (c * ux + s * uy);
          const double aside = std::abs((t.ipx - a.first) * uy - (t.ipy - a.second) * ux);
          // Parallel to the segment, inside it, inside the half and close beside it. On a branch
          // from (0, 0) to (20, 0) a text at (2, 0.5) of width 3 spans 2 to 5 from the start,
          // within 10. Walked from the other end it spans 15 to 18 and is refused.
          if (std::abs(c * uy - s * ux) < 1e-6 && std::min(along, end_along) >= -1e-6 &&
              std::max(along, end_along) <= length + 1e-6 && before + std::max(along, end_along) <= total / 2 + 1e-6 &&
              aside <= 2.5 * t.height)
            return true;
          before += length;
        }
        return false;
      };
      // Active and reactive flow at the ip end for the start, at the iq end for the other.
      for (const char* field : {at_start ? "pl_ip" : "pl_iq", at_start ? "ql_ip" : "ql_iq"}) {
        const std::string expected = fmt::format("{:.2f}", vetv.numbers(field)[row]);
        auto found = free_texts.end();
        for (auto it = free_texts.begin(); it != free_texts.end(); ++it) {
          const DL_TextData& t = e.text_data[*it];
          if (t.text != expected || !along_its_half(t)) continue;
          const double c = std::cos(t.angle), s = std::sin(t.angle);
          // Readable means pointing right, or straight up when the segment is vertical. The
          // allowance is needed because the cosine of a quarter turn comes out as a tiny number of
          // either sign.
          EXPECT_TRUE(c > 1e-9 || (std::abs(c) <= 1e-9 && s > 0)) << branch << ": " << field << " reads backward";
          found = it;
          break;
        }
        if (found == free_texts.end()) {
          ADD_FAILURE() << branch << ": no " << field << " = " << expected << " along its end";
          // Reported without stopping, so one run lists the missing flows of the whole sample.
          continue;
        }
        flow_boxes.push_back(box_of(e.text_data[*found]));
        // A text stands for one flow. If P and Q round to the same number, two separate texts must
        // be found. erase invalidates found, which is not used after this.
        free_texts.erase(found);
      }
    }
  }
  // Two flows at two ends make four texts per drawn branch.
  EXPECT_EQ(flow_boxes.size(), 4 * graph_ip.size());
  for (std::size_t a = 0; a < flow_boxes.size(); ++a) {
    for (const auto& name : name_boxes) EXPECT_FALSE(overlap(flow_boxes[a], name)) << flow_boxes[a].text << " on " << name.text;
    for (std::size_t b = a + 1; b < flow_boxes.size(); ++b)
      EXPECT_FALSE(overlap(flow_boxes[a], flow_boxes[b])) << flow_boxes[a].text << " on " << flow_boxes[b].text;
  }
}

// Parallel branches each show their own text: by np where the graphics has it, else by their order
// among the rows of the same ends, the k-th row standing for the k-th model branch of those ends.
TEST(GraphRastrDxf, ParallelBranchesShowTheirOwnTextsWithOrWithoutNp) {
  velto::test::TempDir dir;
  for (const bool with_np : {true, false}) {
    Workspace ws(engine_calculations());
    ws.load(LoadMode::Load, "", velto::test::rastr_template("rg2"));
    ws.tables().item("node")->read_safe_array(LoadMode::Load, "ny,uhom", {{i(1), i(110)}, {i(2), i(110)}});
    // The rows stand in the opposite order to their np, so matching by np and matching by row
    // order give different answers and each variant tests its own rule.
    ws.tables().item("vetv")->read_safe_array(LoadMode::Load, "ip,iq,np,name",
                                              {{i(1), i(2), i(2), velto::test::t("вторая")},
                                               {i(1), i(2), i(1), velto::test::t("первая")}});
    ws.new_file(with_np ? velto::test::rastr_template("grf")
                        : velto::text::path_text(velto::test::write_grf_template_without_np(dir.path())));
    ws.tables().item("graph_node")->read_safe_array(LoadMode::Load, "ny,k_x,k_y,npri",
                                                    {{i(1), i(0), i(0), i(0)}, {i(2), i(40), i(0), i(0)}});
    // The second graphics row bends away, so that the two texts have a branch each.
    if (with_np) {
      // Here np decides: the straight first row is np 1, and the bent second row is np 2.
      ws.tables().item("graph_vetv")->read_safe_array(LoadMode::Load, "ip,iq,np,nizg,izg1_x,izg1_y",
                                                      {{i(1), i(2), i(1), i(0), i(0), i(0)},
                                                       {i(1), i(2), i(2), i(1), i(20), i(60)}});
    } else {
      // Here the order decides: the bent first row stands for the first model row, np 2, and the
      // straight second row for the second, np 1. The outcome is the same as with np, so the
      // checks below are shared.
      ws.tables().item("graph_vetv")->read_safe_array(LoadMode::Load, "ip,iq,nizg,izg1_x,izg1_y",
                                                      {{i(1), i(2), i(1), i(20), i(60)},
                                                       {i(1), i(2), i(0), i(0), i(0)}});
    }
    // Fourteen slots that are switched off, after which slot 7 alone is opened for the name. The
    // nodes were given no names, so the texts drawn are those of the branches.
    Rows layers(14, Row{velto::test::t(""), i(25), i(1)});
    layers[7] = Row{velto::test::t("name"), i(25), i(0)};
    ws.tables().item("graph_settext")->read_safe_array(LoadMode::Load, "tip,sy,zapret", layers);
    const GraphicsDrawing drawing = build_graphics_drawing(ws);
    ASSERT_EQ(drawing.polylines.size(), 2u);
    std::map<std::string, bool> straight;
    // Both nodes lie on grid row 0, so the first point of either polyline gives their common
    // level. The straight branch keeps its text within 5 of it, while the bend is 60 steps, or 120
    // units, away.
    for (const auto& text : drawing.texts) straight[text.text] = std::abs(text.at.y - drawing.polylines[0].points[0].y) < 5;
    // The map is keyed by text, so two entries mean that both names were drawn and nothing else
    // was.
    ASSERT_EQ(straight.size(), 2u) << with_np;
    // Without np the straight second row is the second model row of the ends, np 1.
    EXPECT_TRUE(straight.at("первая")) << with_np;
    EXPECT_FALSE(straight.at("вторая")) << with_np;
  }
}

TEST(GraphRastrDxf, MissingGraphicsRaiseTheRecognisedError) {
  Workspace ws(engine_calculations());
  ws.load(LoadMode::Load, "", velto::test::rastr_template("rg2"));
  velto::test::TempDir dir;
  for (const bool read_first : {false, true}) {
    GraphRastr graph;
    // Stands outside the try on purpose: reading a workspace without graphics tables must not
    // raise. The error comes from import_dxf, the same with or without a read before it.
    if (read_first) graph.read_from_rastr_int(ws, kAttributes, kTables);
    try {
      graph.import_dxf(velto::text::path_text(dir / "x.dxf"));
      FAIL() << "no error";
    } catch (const RastrEngineError& e) {
      const std::string text = e.what();
      // The message has to name the table looked for, the object that raised it and the reason.
      for (const char* part : {"graph_node", "Graph.GraphRastr", "Не найдена таблица"})
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }
    // The refusal must come before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.dxf"));
  }
}

// Values of a crafted or damaged graphics file that no drawing holds are refused with their table, row
// and column before they cost memory, time or a DXF the reader cannot take.
TEST(GraphRastrDxf, ValuesBeyondTheDrawingAreRefusedNamingTableRowAndColumn) {
  struct Case {
    const char* table;
    const char* column;
    Value value;
    // A fragment searched for in the message. Rows are counted from 1 there, so the damaged index
    // 1 appears as row 2.
    std::string expected;
  };
  const Case cases[] = {
      {"graph_node", "k_x", Value(1e12), "Графика: таблица graph_node, строка 2: k_x = 1000000000000 вне допустимой"},
      {"graph_node", "k_y", Value(-5e6), "Графика: таблица graph_node, строка 2: k_y = -5000000"},
      {"graph_node", "npri", Value(-1e9), "таблица graph_node, строка 2: npri = -1000000000"},
      {"graph_settext", "sy", Value(1e9), "Графика: таблица graph_settext, строка 2: sy = 1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.column);
    Workspace ws(engine_calculations());
    ws.load(LoadMode::Load, velto::text::path_text(sample("rst")), velto::test::rastr_template("rst"));
    ws.load(LoadMode::Load, velto::text::path_text(sample("grf")), velto::test::rastr_template("grf"));
    if (std::string(c.table) == "graph_settext") {
      auto settext = ws.tables().item("graph_settext");
      // Sets up the text layers for this case, so that there is a second row whose sy can be
      // spoiled.
      settext->set_size(14);
      settext->read_safe_array(LoadMode::Load, "tip,sy,color,zapret",
                               {{Value("name"), i(50), i(0), i(0)}, {Value("vras"), i(37), i(0), i(0)}});
    }
    // Done after the loads, on otherwise good data, so the one spoiled cell is what causes the
    // refusal.
    ws.tables().item(c.table)->cols()->item(c.column)->set_z(1, c.value);
    GraphRastr graph;
    try {
      // These values are already refused while reading, so import_dxf is not called here.
      graph.read_from_rastr_int(ws, kAttributes, kTables);
      ADD_FAILURE() << "no error";
    } catch (const RastrEngineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

// Graphics of more elements than a drawing is made of are refused before anything is read or drawn.
TEST(GraphRastrDxf, GraphicsBeyondTheBoundAreRefusedNamingTablesAndRows) {
  for (const char* table : {"graph_node", "graph_vetv"}) {
    SCOPED_TRACE(table);
    Workspace ws(engine_calculations());
    ws.load(LoadMode::Load, velto::text::path_text(sample("grf")), velto::test::rastr_template("grf"));
    // One table alone is brought to the bound; the sample's rows in the other then take the sum
    // past it. Running this for both tables shows that the sum is what is limited.
    ws.tables().item(table)->set_size(static_cast<long>(kMaxGraphicsElements));
    // Counted after the resize, since the message gives the total and both parts and one of them
    // comes from the sample.
    const auto nodes = static_cast<std::size_t>(ws.tables().item("graph_node")->size()),
               branches = static_cast<std::size_t>(ws.tables().item("graph_vetv")->size());
    GraphRastr graph;
    try {
      graph.read_from_rastr_int(ws, kAttributes, kTables);
      ADD_FAILURE() << "no error";
    } catch (const RastrEngineError& e) {
      EXPECT_EQ(std::string(e.what()),
                fmt::format("Графика: в таблицах graph_node и graph_vetv {} строк ({} и {}), рисунок схемы строится "
                            "не больше чем из 50000 узлов и ветвей",
                            nodes + branches, nodes, branches));
    }
  }
}

// A huge text takes one entry of the layout index, not one per cell under it.
TEST(GraphRastrDxf, AHugeTextBoxCostsOneIndexEntry) {
  TextBoxIndex index;
  index.add(upright_box(-1e7, -1e7, 1e7, 1e7));
  index.add(upright_box(0, 0, 4, 1));
  // The query is 2 by 1 and lies inside both boxes. Their shares are added, not merged: 2 from the
  // huge box and 2 from the small one.
  EXPECT_DOUBLE_EQ(index.covered(upright_box(1, 0, 3, 1)), 2 + 2);
  // The query takes in both boxes whole: 2e7 * 2e7 = 4e14 and 4 * 1 = 4. A double still resolves
  // the 4 at this size, so a lost small box would show.
  EXPECT_DOUBLE_EQ(index.covered(upright_box(-2e7, -2e7, 2e7, 2e7)), 4e14 + 4);
}

}  // namespace
}  // namespace velto::engine
