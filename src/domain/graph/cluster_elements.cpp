/*
 * Splits a cluster into typed elements and answers questions about them. The manager does the
 * whole split in its constructor: a cluster with outside branches becomes one line, and otherwise
 * three-winding transformers are picked out first, then the remaining branches are sorted by type.
 * Elements are stored in lists by kind, which the query methods read without changing. The manager
 * owns the elements, so the pointers it hands out are good for as long as it lives.
 */
#include "domain/graph/cluster_elements.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/graph/energy_cluster.h"
#include "domain/grid/line_wires.h"

namespace velto::graph {

using namespace text;

std::string_view element_display_name(NameElementCluster kind) {
  switch (kind) {
    case NameElementCluster::TRANS_TWO:
      return "Двухобмотный трансформатор";
    case NameElementCluster::TRANS_THREE:
      return "Трехобмотный трансформатор";
    case NameElementCluster::SWITCH:
      return "Выключатель";
    case NameElementCluster::REACTOR:
      return "Реактор";
    case NameElementCluster::LINE:
      return "ЛЭП";
  }
  // Reached when kind holds a value outside the enum; the name is then empty.
  return {};
}

namespace {

std::string edges_text(const std::vector<EdgeKey>& edges) {
  std::vector<std::string> parts;
  for (const EdgeKey& e : edges) parts.push_back(fmt::format("({}, {}, {})", e.ip, e.iq, e.np));
  return join(parts, ", ");
}

}  // namespace

std::string BaseElementCluster::text() const {
  // display_name is virtual, so the text carries the name of the actual element kind even when
  // called through the base.
  return fmt::format("{}: узлы [{}], ветви [{}]", display_name(), join(nodes, ", "), edges_text(edges));
}

// Outside branches come after the inner ones. Code that asks a line for all_edges through the base
// therefore covers the branches leaving the cluster too, which plain edges would miss.
std::vector<EdgeKey> Line::all_edges() const {
  std::vector<EdgeKey> all = edges;
  all.insert(all.end(), edges_outside.begin(), edges_outside.end());
  return all;
}

std::string Line::text() const {
  return BaseElementCluster::text() + fmt::format(", внешние ветви [{}]", edges_text(edges_outside));
}

bool BaseTrans::check_name_trans(std::string_view name) {
  std::u32string letters = plain_letters(name);
  for (char32_t& c : letters) {
    // Latin and Cyrillic capitals are lowered separately, as each alphabet has its own range.
    // «АТ-1» is reduced to «АТ», then «ат», and matches; «Т-1 Северная» keeps more letters than
    // the mark and does not. An empty name matches nothing.
    if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
  }
  return letters == U"t" || letters == U"т" || letters == U"ат" || letters == U"at" || letters == U"атг";
}

ManagerElementCluster::ManagerElementCluster(const EnergyCluster& cluster, const GraphNX& graph) {
  // Outside branches settle the matter: the whole cluster is one Line and its transformers and
  // switches are not looked for. A manager thus holds either a single line or the other kinds, not
  // both.
  if (!cluster.edges_outside.empty()) {
    add(NameElementCluster::LINE,
        std::make_unique<Line>(cluster.edges.items(), cluster.nodes, cluster.edges_outside.items()));
    return;
  }
  constexpr int kTransformer = static_cast<int>(grid::BranchType::TRANSFORMER);
  constexpr int kSwitch = static_cast<int>(grid::BranchType::SWITCH);
  // A working copy of the branches. Windings of a three-winding transformer are erased from it, so
  // that the last loop does not report them again as two-winding ones.
  OrderedSet<EdgeKey> remaining;
  for (const EdgeKey& e : cluster.edges) remaining.insert(e);
  // Both ends are counted, so the direction in which a branch was entered does not matter.
  const auto count_in_cluster = [&](const NodeKey& node) {
    return std::count_if(cluster.edges.begin(), cluster.edges.end(),
                         [&](const EdgeKey& e) { return e.ip == node; }) +
           std::count_if(cluster.edges.begin(), cluster.edges.end(), [&](const EdgeKey& e) { return e.iq == node; });
  };
  for (const NodeKey& node : cluster.nodes) {
    if (count_in_cluster(node) != 3) continue;
    std::vector<EdgeKey> windings;
    int with_ktr_one = 0;
    bool all_transformers = true;
    for (const std::size_t e : graph.incident_edges(node)) {
      const Attributes& attrs = graph.edges()[e].attrs;
      all_transformers = all_transformers && number_attr(attrs, "tip", -1) == kTransformer;
      with_ktr_one += number_attr(attrs, "ktr") == 1;
      windings.push_back(graph.edge_key(e));
    }
    // A middle node needs three branches in the cluster, nothing but transformers around it in the
    // graph, and exactly one winding with ktr 1. Ratios of 1, 0.5 and 0.1 pass; 1, 1 and 0.1 do
    // not, and those branches stay in remaining.
    if (!all_transformers || with_ktr_one != 1) continue;
    std::vector<NodeKey> ends;
    for (const EdgeKey& w : windings) {
      // ends gets both ends of each winding, so the middle node is repeated. Windings 1-9, 9-2 and
      // 9-3 give 1, 9, 9, 2, 9, 3.
      ends.push_back(w.ip);
      ends.push_back(w.iq);
      remaining.erase(w);
    }
    add(NameElementCluster::TRANS_THREE, std::make_unique<TransThreeEdges>(windings, ends, node));
  }
  // What is left is sorted by tip. A branch of another type, or one the graph does not find,
  // yields no element.
  for (const EdgeKey& e : remaining) {
    const auto position = graph.find_edge(e);
    if (!position) continue;
    const double tip = number_attr(graph.edges()[*position].attrs, "tip", -1);
    if (tip == kTransformer) {
      add(NameElementCluster::TRANS_TWO, std::make_unique<TransTwoEdges>(std::vector{e}, std::vector{e.ip, e.iq}));
    } else if (tip == kSwitch) {
      add(NameElementCluster::SWITCH, std::make_unique<Switch>(std::vector{e}, std::vector{e.ip, e.iq}));
    }
  }
}

void ManagerElementCluster::add(NameElementCluster kind, std::unique_ptr<BaseElementCluster> element) {
  auto found = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.first == kind; });
  if (found == kinds_.end()) {
    kinds_.emplace_back(kind, std::vector<std::unique_ptr<BaseElementCluster>>{});
    // emplace_back may move the storage and makes the old end iterator unusable, so found is taken
    // anew.
    found = std::prev(kinds_.end());
  }
  found->second.push_back(std::move(element));
}

std::vector<const BaseElementCluster*> ManagerElementCluster::get_elements(
    std::optional<NameElementCluster> kind) const {
  std::vector<const BaseElementCluster*> elements;
  for (const auto& [k, list] : kinds_) {
    if (kind && k != *kind) continue;
    for (const auto& element : list) elements.push_back(element.get());
  }
  return elements;
}

std::vector<NodeKey> ManagerElementCluster::get_trans_middle_nodes() const {
  std::vector<NodeKey> middles;
  for (const BaseElementCluster* element : get_elements(NameElementCluster::TRANS_THREE)) {
    // The cast holds because the constructor files nothing but TransThreeEdges under TRANS_THREE.
    // Any new code that adds elements has to keep kind and class in step.
    middles.push_back(static_cast<const TransThreeEdges*>(element)->node_middle_trans);
  }
  return middles;
}

std::string ManagerElementCluster::get_info(bool details) const {
  if (kinds_.empty()) return "Элементы кластера отсутствуют";
  std::vector<std::string> lines;
  for (const auto& [kind, list] : kinds_) {
    if (details) {
      for (const auto& element : list) lines.push_back(element->text());
    } else {
      lines.push_back(fmt::format("{}: {}", element_display_name(kind), list.size()));
    }
  }
  return join(lines, "\n");
}

}  // namespace velto::graph
