/*
 * Checks that the engine factory hands out the embedded objects: a workspace that starts with no
 * tables, and a graph that reports a missing table.
 */
#include "infrastructure/rastr/rastr_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace velto::rastr {
namespace {

TEST(RastrEngine, CreatesTheEmbeddedObjects) {
  EXPECT_EQ(RastrEngine::kind(), RastrEngine::Kind::Embedded);
  auto workspace = RastrEngine::create_workspace();
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->tables().count(), 0);
  auto graph = RastrEngine::create_graph();
  // The table is absent, yet this call must return normally; the error is expected later, from
  // import_dxf.
  graph->read_from_rastr_int(*workspace, "node[ny]", "graph_node");
  try {
    graph->import_dxf("out.dxf");
    FAIL();
  } catch (const engine::RastrEngineError& e) {
    const std::string text = e.what();
    // The drawings treat this text as "the model has no graphics".
    for (const char* part : {"graph_node", "Graph.GraphRastr", "Не найдена таблица"})
      EXPECT_NE(text.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace velto::rastr
