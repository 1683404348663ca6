/*
 * Walks the graph's edges for lines that are electrically transformers and collects them as table
 * rows. check_tip_vetv_nx_rm filters by branch type, voltage and neighbours, then hands the
 * attributes to analyze_vetv, which judges the impedances. The verdict comes back through the ktr
 * attribute, where 1 means a transformer. With edit the attributes judged are the graph's own and
 * the model is updated as well; otherwise a copy takes the marks.
 */
#include "domain/graph/branch_type_check.h"

#include <cmath>
#include <string>

#include <spdlog/logger.h>

#include "core/table/framed_table.h"
#include "domain/graph/graph_log.h"
#include "domain/grid/line_wires.h"
#include "domain/grid/power_system_model.h"

namespace velto::graph {
namespace {

constexpr int kLine = static_cast<int>(grid::BranchType::LINE);
constexpr int kTransformer = static_cast<int>(grid::BranchType::TRANSFORMER);

void mark(Attributes& attrs) {
  attrs["ktr"] = Value(std::int64_t{1});
  attrs["tip"] = Value(std::int64_t{kTransformer});
}

bool has_value(const Attributes& attrs, const char* name) {
  const auto found = attrs.find(name);
  return found != attrs.end() && !is_empty(found->second);
}

// The largest x/r a line of this class may have. 330 kV takes the limit of the classes above.
double x_to_r_limit(double uhom) {
  if (uhom <= 35) return 7;
  if (uhom < 330) return 13.5;
  return 40;
}

// One end has exactly three edges: one line and two transformers.
bool beside_transformers(const GraphNX& graph, const NodeKey& end) {
  if (graph.degree(end) != 3) return false;
  int lines = 0, transformers = 0;
  for (const std::size_t e : graph.incident_edges(end)) {
    const double tip = number_attr(graph.edges()[e].attrs, "tip", -1);
    lines += tip == kLine;
    transformers += tip == kTransformer;
  }
  return lines == 1 && transformers == 2;
}

}  // namespace

Attributes& analyze_vetv(Attributes& attrs) {
  const double r = number_attr(attrs, "r");
  const double x = number_attr(attrs, "x");
  const double uhom = number_attr(attrs, "uhom");
  if (x < 0) {
    mark(attrs);
    return attrs;
  }
  if (has_value(attrs, "r0") && has_value(attrs, "x0")) {
    // Zero-sequence impedances equal to the direct ones: a transformer branch.
    const double r0 = number_attr(attrs, "r0");
    const double x0 = number_attr(attrs, "x0");
    // Both differences must stay under 5 %. With r = 2, r0 = 2.05 and x = 40, x0 = 41 they are
    // 0.05 < 0.1 and 1 < 2, so the branch is marked. The comparison is strict, so r = 0 fails here
    // and is left to the test on x below.
    if (std::fabs(r - r0) < 0.05 * r && std::fabs(x - x0) < 0.05 * x) {
      mark(attrs);
      return attrs;
    }
  }
  if (r == 0 && x > 0.5) mark(attrs);
  // Zero r is kept out of the division. At 110 kV the limit is 13.5: r = 2, x = 40 gives 20 and is
  // marked, while r = 10 gives 4 and stays a line.
  if (r != 0 && x != 0 && x / r > x_to_r_limit(uhom)) mark(attrs);
  return attrs;
}

std::optional<DataTable> check_tip_vetv_nx_rm(grid::PowerSystemModel& model, GraphNX& graph, bool edit) {
  graph_logger()->info("Проверка типа ветвей РМ по атрибутам ветви, а также смежным ветвям.");
  Rows found;
  for (GraphEdge& edge : graph.edges()) {
    if (number_attr(edge.attrs, "tip", -1) != kLine || number_attr(edge.attrs, "uhom") < 100) continue;
    // With edit, a branch recast earlier in this loop already counts as a transformer here, so the
    // order of the edges can affect the result.
    if (!beside_transformers(graph, edge.from) && !beside_transformers(graph, edge.to)) continue;
    Attributes copy;
    // copy is declared outside this expression because attrs refers to it for the rest of the
    // pass.
    Attributes& attrs = edit ? edge.attrs : (copy = edge.attrs);
    analyze_vetv(attrs);
    if (number_attr(attrs, "ktr") != 1) continue;
    found.push_back({attrs["ip"], attrs["iq"], attrs["np"], attrs["name"]});
  }
  if (found.empty()) {
    graph_logger()->info("Нет ветвей с типом ЛЭП, которые можно распознать как трансформаторы.");
    return std::nullopt;
  }
  graph_logger()->info("\nВетви ЛЭП, исправленные на трансформаторы с ktr=1:\n{}",
                       framed_table({"ip", "iq", "np", "name"}, found));
  for (Row& row : found) {
    row.push_back(Value(std::int64_t{1}));
    row.push_back(Value(std::int64_t{1}));
  }
  DataTable table = DataTable::from_rows({"ip", "iq", "np", "name", "ktr", "sel"}, found);
  // The model receives a copy without name; the table returned to the caller keeps that column.
  if (edit) {
    DataTable written = table;
    written.remove_column("name");
    model.tb().vetv().set_df(written, grid::ImportMode::UPDATE);
  }
  return table;
}

}  // namespace velto::graph
