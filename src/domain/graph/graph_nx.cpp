/*
 * Keeps nodes and edges in vectors that grow in the order of adding and refers to them by
 * position. New nodes come in through ensure_node, which keeps key list, node data and key index
 * in step; an edge is stored once and its position listed at both ends. An edge is found by
 * scanning the start node's outgoing list for the end node and np.
 */
#include "domain/graph/graph_nx.h"

#include <cmath>
#include <fmt/format.h>

#include "core/error/error.h"

namespace velto::graph {

GraphNX::GraphNX() : zone{{"area", std::nullopt}, {"area2", std::nullopt}, {"darea", std::nullopt}} {}

std::size_t GraphNX::ensure_node(const NodeKey& key) {
  const auto found = index_.find(key);
  if (found != index_.end()) return found->second;
  // The size is the new node's position only while the key is not yet pushed.
  index_.emplace(key, keys_.size());
  keys_.push_back(key);
  nodes_.emplace_back();
  return keys_.size() - 1;
}

void GraphNX::add_node(const NodeKey& key, const std::optional<std::string>& label, Attributes attrs) {
  auto& target = nodes_[ensure_node(key)].attrs;
  for (auto& [name, value] : attrs) target[name] = std::move(value);
  // Written last, so it replaces a label in attrs and, on a repeated add without a label, resets
  // the earlier one to the key.
  target[NXAttrsCommon::LABEL] = Value(label ? *label : key);
}

void GraphNX::add_edge(const NodeKey& from, const NodeKey& to, Attributes attrs) {
  // Positions, not references: adding the second end may reallocate nodes_.
  const std::size_t a = ensure_node(from);
  const std::size_t b = ensure_node(to);
  const std::size_t position = edges_.size();
  edges_.push_back({from, to, std::move(attrs)});
  nodes_[a].out.push_back(position);
  nodes_[b].in.push_back(position);
}

const GraphNX::NodeData& GraphNX::node(const NodeKey& key) const {
  const auto found = index_.find(key);
  if (found == index_.end()) throw KeyError("'" + key + "'");
  return nodes_[found->second];
}

const Attributes& GraphNX::get_data(const NodeKey& key) const { return node(key).attrs; }
Attributes& GraphNX::get_data(const NodeKey& key) { return const_cast<NodeData&>(node(key)).attrs; }

const Attributes& GraphNX::get_data(const NodeKey& ip, const NodeKey& iq, std::int64_t np) const {
  // Tells the two errors apart: no edge from ip to iq at all, or edges there but none with this
  // np.
  bool joined = false;
  if (has_node(ip)) {
    for (const std::size_t e : node(ip).out) {
      if (edges_[e].to != iq) continue;
      joined = true;
      if (edge_key(e).np == np) return edges_[e].attrs;
    }
  }
  if (!joined) throw KeyError(fmt::format("Ветка {}-{} не существует в графе.", ip, iq));
  throw KeyError(fmt::format("Ветка {}-{} не содержит данных для с np={}.", ip, iq, np));
}

Attributes& GraphNX::get_data(const NodeKey& ip, const NodeKey& iq, std::int64_t np) {
  return const_cast<Attributes&>(static_cast<const GraphNX&>(*this).get_data(ip, iq, np));
}

Attributes& GraphNX::get_data(const std::vector<Value>& keys) {
  if (keys.size() == 1) return get_data(node_key(keys[0]));
  if (keys.size() == 3) return get_data(node_key(keys[0]), node_key(keys[1]), as_int(keys[2]));
  throw ValueError("Неверное количество ключей для получения данных. Используйте 1 или 3 ключа.");
}

const std::vector<std::size_t>& GraphNX::out_edges(const NodeKey& key) const { return node(key).out; }
const std::vector<std::size_t>& GraphNX::in_edges(const NodeKey& key) const { return node(key).in; }

std::vector<std::size_t> GraphNX::incident_edges(const NodeKey& key) const {
  const NodeData& data = node(key);
  std::vector<std::size_t> all;
  all.reserve(data.out.size() + data.in.size());
  std::size_t i = 0, j = 0;
  while (i < data.out.size() || j < data.in.size()) {
    // Both lists rise, so this is a plain merge; out {0, 3} and in {1, 3} give 0, 1, 3, 3, the
    // loop 3 standing in both.
    if (j == data.in.size() || (i < data.out.size() && data.out[i] <= data.in[j])) {
      all.push_back(data.out[i++]);
    } else {
      all.push_back(data.in[j++]);
    }
  }
  return all;
}

std::size_t GraphNX::degree(const NodeKey& key) const {
  const NodeData& data = node(key);
  return data.out.size() + data.in.size();
}

EdgeKey GraphNX::edge_key(std::size_t edge) const {
  const GraphEdge& e = edges_.at(edge);
  // Read from the attributes on each call, so changing np there changes the edge's key.
  return {e.from, e.to, static_cast<std::int64_t>(number_attr(e.attrs, NXAttrsEdge::NP))};
}

std::optional<std::size_t> GraphNX::find_edge(const EdgeKey& key) const {
  if (!has_node(key.ip)) return std::nullopt;
  for (const std::size_t e : node(key.ip).out) {
    if (edges_[e].to == key.iq && edge_key(e).np == key.np) return e;
  }
  return std::nullopt;
}

NodeKey node_key(const Value& ny) {
  if (is_double(ny)) {
    const double v = std::get<double>(ny);
    // 12.0 becomes "12", while 12.5 goes to as_text. Infinity equals its own trunc, so isfinite
    // must keep it from the integer cast.
    if (std::isfinite(v) && v == std::trunc(v)) return std::to_string(static_cast<std::int64_t>(v));
  }
  return as_text(ny);
}

double number_attr(const Attributes& attrs, const std::string& name, double fallback) {
  const auto found = attrs.find(name);
  if (found == attrs.end() || is_empty(found->second)) return fallback;
  if (is_number(found->second)) return as_double(found->second);
  try {
    return as_double(found->second);
  } catch (const ValueError&) {
    return fallback;
  }
}

}  // namespace velto::graph
