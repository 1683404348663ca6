#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "core/fs/file_io.h"
#include "domain/graph/graph_fixture.h"
#include "domain/graph/views/gephi.h"
#include "domain/graph/views/vis_js.h"
#include "domain/graph/builder_nx_from_rm.h"
#include "domain/graph/rm_frames.h"
#include "domain/grid/rastr_power_system_model.h"
#include "infrastructure/rastr/model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "support/regime/network_workspace.h"
#include "support/test_artifacts.h"
#include "support/temp_dir.h"

namespace velto::graph {
namespace {

GraphNX sample_graph() {
  GraphNX graph;
  test::node(graph, 1, "ПС </script><script>alert(1)</script> & Ко\u2028", 110, {{"size", Value(std::int64_t{10})}});
  test::node(graph, 2, "Б", 10.5);
  test::branch(graph, 1, 2, 0, 0, {{"smooth", Value(std::string(R"({"type": "continuous"})"))}});
  test::branch(graph, 1, 2, 0, 1, {{"length", Value(2.5)}});
  return graph;
}

TEST(GraphViews, GexfHoldsEveryNodeAndParallelEdgeWithTypedAttributes) {
  const std::string text = Gephi::gexf_text(sample_graph());
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(text.c_str()));
  const pugi::xml_node graph = document.child("gexf").child("graph");
  EXPECT_STREQ(graph.attribute("defaultedgetype").value(), "directed");
  EXPECT_EQ(std::distance(graph.child("nodes").begin(), graph.child("nodes").end()), 2);
  EXPECT_EQ(std::distance(graph.child("edges").begin(), graph.child("edges").end()), 2);
  std::map<std::string, std::string> edge_types;
  std::map<std::string, std::string> ids;
  for (const pugi::xml_node attributes : graph.children("attributes")) {
    if (std::string(attributes.attribute("class").value()) != "edge") continue;
    for (const pugi::xml_node a : attributes.children("attribute")) {
      edge_types[a.attribute("title").value()] = a.attribute("type").value();
      ids[a.attribute("id").value()] = a.attribute("title").value();
    }
  }
  EXPECT_EQ(edge_types["np"], "long");
  EXPECT_EQ(edge_types["length"], "double");
  EXPECT_EQ(edge_types["smooth"], "string");
  bool smooth_as_json = false;
  for (const pugi::xml_node value : graph.child("edges").first_child().child("attvalues").children("attvalue")) {
    if (ids[value.attribute("for").value()] == "smooth") {
      smooth_as_json = nlohmann::json::parse(value.attribute("value").value()).at("type") == "continuous";
    }
  }
  EXPECT_TRUE(smooth_as_json);
}

TEST(GraphViews, PageCarriesItsDataSafelyAndTheButtonsBeforeTheBodyEnd) {
  const auto script = velto::test::source_root() / "resources" / "vis-network" / "vis-network.min.js";
  ASSERT_TRUE(std::filesystem::exists(script)) << "tools/setup.sh installs vis-network, the build copies it";
  velto::test::TempDir dir;
  const auto path = dir / "Сеть VisJs.html";
  VisJs(script).visualize(sample_graph(), path);
  const std::string html = fs::read_file_bytes(path);
  EXPECT_EQ(html.find("src=\"http"), std::string::npos);
  EXPECT_EQ(html.find("alert(1)</script>"), std::string::npos);
  const auto buttons = html.find("id=\"savePositions\"");
  ASSERT_NE(buttons, std::string::npos);
  EXPECT_LT(buttons, html.rfind("</body>"));
  EXPECT_NE(html.find("Позиции узлов сохранены в файл node_positions.json"), std::string::npos);

  const std::string start = "var graphData = ";
  const auto from = html.rfind(start) + start.size();
  const auto to = html.find(";\nvar options", from);
  const nlohmann::json data = nlohmann::json::parse(html.substr(from, to - from));
  ASSERT_EQ(data.at("nodes").size(), 2u);
  ASSERT_EQ(data.at("edges").size(), 2u);
  EXPECT_EQ(data.at("nodes")[0].at("name"), "ПС </script><script>alert(1)</script> & Ко\u2028");
  EXPECT_EQ(data.at("edges")[0].at("smooth").at("type"), "continuous");
  EXPECT_EQ(data.at("edges")[1].at("np"), 1);
}

}  // namespace
}  // namespace velto::graph

namespace velto::graph {
namespace {

// The sample model's page in the build tree's test-artifacts, for people to look at.
TEST(GraphViews, SampleModelPageAndGexfForLooking) {
  rastr::RastrFile::patterns = rastr::test::shipped_templates();
  velto::test::TempDir dir;
  rastr::RastrModel rm(rastr::test::copy_sample(dir.path(), {".rg2"}));
  rm.fl.load_if_not();
  const auto model = grid::adapt_rastr_model(rm);
  const GraphNX graph = BuilderNxFromRM::create_example(get_data_from_rm(*model, "", "x<900"));
  const auto folder = velto::test::artifacts_dir();
  const auto page = folder / "Граф РМ VisJs.html";
  VisJs(velto::test::source_root() / "resources" / "vis-network" / "vis-network.min.js").visualize(graph, page);
  Gephi().visualize(graph, folder / "Граф РМ Gephi.gexf");
  const std::string html = fs::read_file_bytes(page);
  const std::string start = "var graphData = ";
  const auto from = html.rfind(start) + start.size();
  const nlohmann::json data = nlohmann::json::parse(html.substr(from, html.find(";\nvar options", from) - from));
  EXPECT_EQ(data.at("nodes").size(), graph.node_count());
  EXPECT_EQ(data.at("edges").size(), graph.edge_count());
  rastr::RastrFile::patterns.reset();
}

TEST(GraphViews, AMissingViewerScriptIsLoggedAndNoPageWritten) {
  velto::test::TempDir dir;
  VisJs(dir / "нет.js").visualize(sample_graph(), dir / "Сеть VisJs.html");
  EXPECT_FALSE(std::filesystem::exists(dir / "Сеть VisJs.html"));
}

}  // namespace
}  // namespace velto::graph
