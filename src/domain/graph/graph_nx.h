#pragma once
// The network of one loaded model as a directed multigraph: nodes keyed by their number as text,
// one edge per branch from ip to iq, parallel branches told apart by np. Nodes and edges keep the
// order in which they were added, so everything read from the graph is reproducible.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/table/data_table.h"
#include "core/value/value.h"

namespace velto::graph {

using NodeKey = std::string;
using Attributes = std::map<std::string, Value>;

// A branch: start node, end node, parallel number.
struct EdgeKey {
  NodeKey ip;
  NodeKey iq;
  std::int64_t np = 0;
  auto operator<=>(const EdgeKey&) const = default;
};

struct GraphEdge {
  NodeKey from;
  NodeKey to;
  Attributes attrs;
};

// Names of the attributes the graph views and the layout read.
namespace NXAttrsCommon {
inline constexpr const char* COLOR = "color";
inline constexpr const char* UHOM = "uhom";
inline constexpr const char* NAME = "name";
inline constexpr const char* STA = "sta";
inline constexpr const char* TITLE = "title";
inline constexpr const char* LABEL = "label";
}  // namespace NXAttrsCommon
namespace NXAttrsNode {
inline constexpr const char* SIZE = "size";
inline constexpr const char* NY = "ny";
inline constexpr const char* X = "x";
inline constexpr const char* Y = "y";
}  // namespace NXAttrsNode
namespace NXAttrsEdge {
inline constexpr const char* LENGTH = "length";
inline constexpr const char* WIDTH = "width";
inline constexpr const char* IP = "ip";
inline constexpr const char* IQ = "iq";
inline constexpr const char* NP = "np";
}  // namespace NXAttrsEdge

// The directed multigraph with its zone tables ("area", "area2", "darea").
class GraphNX {
 public:
  GraphNX();

  // Adds the node, or adds the attributes to an existing one; a missing label becomes the key.
  void add_node(const NodeKey& key, const std::optional<std::string>& label, Attributes attrs);
  // One more edge, also beside existing ones; a missing end becomes a node without attributes.
  void add_edge(const NodeKey& from, const NodeKey& to, Attributes attrs);

  // The node's own attributes; KeyError for an unknown node.
  Attributes& get_data(const NodeKey& key);
  const Attributes& get_data(const NodeKey& key) const;
  // The attributes of the edge ip → iq with that np; KeyError when there is none.
  Attributes& get_data(const NodeKey& ip, const NodeKey& iq, std::int64_t np);
  const Attributes& get_data(const NodeKey& ip, const NodeKey& iq, std::int64_t np) const;
  // By a list of keys: one names a node, three an edge; any other count is a ValueError.
  Attributes& get_data(const std::vector<Value>& keys);

  bool has_node(const NodeKey& key) const { return index_.contains(key); }
  // Node keys in the order of adding.
  const std::vector<NodeKey>& nodes() const { return keys_; }
  std::size_t node_count() const { return keys_.size(); }

  // Edges in the order of adding.
  const std::vector<GraphEdge>& edges() const { return edges_; }
  std::vector<GraphEdge>& edges() { return edges_; }
  std::size_t edge_count() const { return edges_.size(); }
  // Positions in edges() of the edges leaving or entering the node, in the order of adding.
  const std::vector<std::size_t>& out_edges(const NodeKey& key) const;
  const std::vector<std::size_t>& in_edges(const NodeKey& key) const;
  // Both lists together, in the order of adding; a loop appears twice.
  std::vector<std::size_t> incident_edges(const NodeKey& key) const;
  // Incoming and outgoing edges, parallel ones counted.
  std::size_t degree(const NodeKey& key) const;
  // The key of an edge (np of a missing attribute is 0).
  EdgeKey edge_key(std::size_t edge) const;
  // The position of the edge with that key, or none.
  std::optional<std::size_t> find_edge(const EdgeKey& key) const;

  // "area", "area2", "darea": the frame read, or none when the table gave no rows.
  std::map<std::string, std::optional<DataTable>> zone;

 private:
  struct NodeData {
    Attributes attrs;
    std::vector<std::size_t> out;
    std::vector<std::size_t> in;
  };
  std::size_t ensure_node(const NodeKey& key);
  const NodeData& node(const NodeKey& key) const;

  std::vector<NodeKey> keys_;
  std::vector<NodeData> nodes_;
  std::unordered_map<NodeKey, std::size_t> index_;
  std::vector<GraphEdge> edges_;
};

// The graph key of a node number: integral numbers without a decimal part.
NodeKey node_key(const Value& ny);
// A numeric attribute, or the fallback when it is missing, empty or not a number.
double number_attr(const Attributes& attrs, const std::string& name, double fallback = 0);

}  // namespace velto::graph
