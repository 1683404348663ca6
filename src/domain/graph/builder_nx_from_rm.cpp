/*
 * Builds the model graph from table frames in one pass over nodes and one over branches. Each
 * table row becomes an attribute map holding its columns, to which the display values worked out
 * from voltage, type and impedance are added before the map is moved into the graph. The zone
 * frames are attached last, without change. The size, length and width functions keep no state and
 * can be called on their own.
 */
#include "domain/graph/builder_nx_from_rm.h"

#include <cmath>
#include <string>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "domain/graph/graph_log.h"
#include "domain/grid/line_wires.h"
#include "domain/grid/voltage_colors.h"

namespace velto::graph {

// Upper bounds are exclusive, so 110 kV gives 10, 220 kV gives 15, 330 and 500 kV give 20, and 750
// kV gives 25.
int size_node(double uhom) {
  if (uhom < 11) return 5;
  if (uhom < 40) return 7;
  if (uhom < 120) return 10;
  if (uhom < 230) return 15;
  if (uhom < 520) return 20;
  return 25;
}

int BuilderNxFromRM::branch_length(double tip, double r, double x, double uhom) {
  if (tip == static_cast<int>(grid::BranchType::LINE)) {
    // A very reactive line is drawn short, like the transformer it probably is.
    if (r != 0 && x != 0 && x / r > 40) return LENGTH_TRANSFORMER;
    // The sign of x is dropped and the estimate is cut to a whole number, with LENGTH_LEP as the
    // floor: 12.7 becomes 12 and is drawn as 30, while 85.9 is drawn as 85.
    const int km = static_cast<int>(grid::calculate_lep_length(std::fabs(x), uhom));
    return km > LENGTH_LEP ? km : LENGTH_LEP;
  }
  if (tip == static_cast<int>(grid::BranchType::TRANSFORMER)) return LENGTH_TRANSFORMER;
  if (tip == static_cast<int>(grid::BranchType::SWITCH)) return LENGTH_SWITCH;
  return LENGTH_DEFAULT;
}

// The cast cuts the fraction before 1 is added: 110 kV gives 2.2, then 2, then 3. Anything below
// 50 kV has width 1.
int BuilderNxFromRM::branch_width(double uhom) { return static_cast<int>(uhom / 50) + 1; }

namespace {

Attributes row_attributes(const RowView& row) {
  Attributes attrs;
  const DataTable& table = row.table();
  // The first part of the column key names the attribute; if two columns share it, the later one
  // wins.
  for (std::size_t c = 0; c < table.column_count(); ++c) attrs[as_text(table.key(c)[0])] = row[c];
  return attrs;
}

void add_nodes(GraphNX& graph, const DataTable& node) {
  for (const auto& row : node) {
    Attributes attrs = row_attributes(row);
    const double uhom = number_attr(attrs, NXAttrsCommon::UHOM);
    const std::string name = is_empty(attrs["name"]) ? std::string() : as_text(attrs["name"]);
    attrs[NXAttrsCommon::COLOR] = Value(grid::get_color_for_u(uhom));
    attrs[NXAttrsNode::SIZE] = Value(static_cast<std::int64_t>(size_node(uhom)));
    // The key has to be taken before attrs is moved into the graph; add_edges does the same with
    // both of its ends.
    const NodeKey key = node_key(attrs["ny"]);
    graph.add_node(key, name.empty() ? std::string(" ") : name, std::move(attrs));
  }
}

void add_edges(GraphNX& graph, const DataTable& vetv) {
  std::size_t dropped = 0;
  std::string first_dropped;
  for (const auto& row : vetv) {
    Attributes attrs = row_attributes(row);
    // A branch without uhom has nothing to derive its width from, so it is left out of the graph.
    // Every dropped branch is counted, but at most ten are listed: 25 dropped give the number 25
    // and ten pairs in the log.
    if (is_empty(attrs[NXAttrsCommon::UHOM])) {
      if (dropped < 10) {
        first_dropped += fmt::format("{}{}-{}", dropped ? ", " : "", node_key(attrs["ip"]), node_key(attrs["iq"]));
      }
      ++dropped;
      continue;
    }
    const double uhom = number_attr(attrs, NXAttrsCommon::UHOM);
    const int length = BuilderNxFromRM::branch_length(number_attr(attrs, "tip", -1), number_attr(attrs, "r"),
                                                      number_attr(attrs, "x"), uhom);
    attrs[NXAttrsEdge::LENGTH] = Value(static_cast<std::int64_t>(length));
    attrs[NXAttrsEdge::WIDTH] = Value(static_cast<std::int64_t>(BuilderNxFromRM::branch_width(uhom)));
    if (number_attr(attrs, NXAttrsCommon::STA) == 1) attrs["brokenImage"] = Value(true);
    attrs[NXAttrsCommon::TITLE] = attrs["name"];
    // An object in the views; kept as its JSON text so the graph stays free of the JSON library.
    attrs["smooth"] = Value(std::string(R"({"type": "continuous"})"));
    const NodeKey from = node_key(attrs["ip"]);
    const NodeKey to = node_key(attrs["iq"]);
    graph.add_edge(from, to, std::move(attrs));
  }
  if (dropped) graph_logger()->debug("Исключено ветвей без напряжения uhom: {} (ip,iq: {})", dropped, first_dropped);
}

}  // namespace

GraphNX BuilderNxFromRM::create_example(const RmFrames& frames) {
  graph_logger()->info("\nСоздание GraphNX.");
  GraphNX graph;
  add_nodes(graph, frames.node);
  add_edges(graph, frames.vetv);
  // A frame that is missing or has no rows becomes nullopt. The three zone entries are assigned
  // either way, so a reader has to test the value and not just the key.
  const auto keep = [](const std::optional<DataTable>& frame) {
    return frame && frame->row_count() > 0 ? frame : std::nullopt;
  };
  graph.zone["area"] = keep(frames.area);
  graph.zone["area2"] = keep(frames.area2);
  graph.zone["darea"] = keep(frames.darea);
  return graph;
}

}  // namespace velto::graph
