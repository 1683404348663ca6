#pragma once
// Model graphs written by hand: nodes with a name and voltage, branches with a type.

#include <string>

#include "domain/graph/graph_nx.h"

namespace velto::graph::test {

inline void node(GraphNX& graph, int ny, const std::string& name, double uhom, Attributes extra = {}) {
  extra["ny"] = Value(std::int64_t{ny});
  extra["name"] = Value(name);
  extra["uhom"] = Value(uhom);
  extra.try_emplace("sta", Value(std::int64_t{0}));
  graph.add_node(std::to_string(ny), name, std::move(extra));
}

inline void branch(GraphNX& graph, int ip, int iq, int tip, int np = 0, Attributes extra = {}) {
  extra["ip"] = Value(std::int64_t{ip});
  extra["iq"] = Value(std::int64_t{iq});
  extra["np"] = Value(std::int64_t{np});
  extra["tip"] = Value(std::int64_t{tip});
  graph.add_edge(std::to_string(ip), std::to_string(iq), std::move(extra));
}

}  // namespace velto::graph::test
