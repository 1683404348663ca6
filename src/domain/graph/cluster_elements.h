#pragma once
// The parts a cluster is made of: transformers of two and three windings, switches, and, for a
// line cluster that leaves its object, the line itself.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/graph/graph_nx.h"

namespace velto::graph {

enum class NameElementCluster { TRANS_TWO, TRANS_THREE, SWITCH, REACTOR, LINE };
std::string_view element_display_name(NameElementCluster kind);

class BaseElementCluster {
 public:
  BaseElementCluster(std::vector<EdgeKey> edges, std::vector<NodeKey> nodes)
      : edges(std::move(edges)), nodes(std::move(nodes)) {}
  virtual ~BaseElementCluster() = default;

  virtual std::string_view display_name() const { return "Элемент кластера"; }
  virtual std::vector<EdgeKey> all_edges() const { return edges; }
  const std::vector<NodeKey>& all_nodes() const { return nodes; }
  // One line for the log: display name, nodes, branches.
  virtual std::string text() const;

  std::vector<EdgeKey> edges;
  std::vector<NodeKey> nodes;
};

class Switch : public BaseElementCluster {
 public:
  using BaseElementCluster::BaseElementCluster;
  std::string_view display_name() const override { return element_display_name(NameElementCluster::SWITCH); }
};

class Line : public BaseElementCluster {
 public:
  Line(std::vector<EdgeKey> edges, std::vector<NodeKey> nodes, std::vector<EdgeKey> outside)
      : BaseElementCluster(std::move(edges), std::move(nodes)), edges_outside(std::move(outside)) {}
  std::string_view display_name() const override { return element_display_name(NameElementCluster::LINE); }
  std::vector<EdgeKey> all_edges() const override;
  std::string text() const override;

  std::vector<EdgeKey> edges_outside;
};

class BaseTrans : public BaseElementCluster {
 public:
  using BaseElementCluster::BaseElementCluster;
  // A bare transformer mark («АТ-1», «Т-1», «T1»): nothing but the mark once digits and signs go.
  static bool check_name_trans(std::string_view name);
};

class TransTwoEdges : public BaseTrans {
 public:
  using BaseTrans::BaseTrans;
  std::string_view display_name() const override { return element_display_name(NameElementCluster::TRANS_TWO); }
};

class TransThreeEdges : public BaseTrans {
 public:
  TransThreeEdges(std::vector<EdgeKey> edges, std::vector<NodeKey> nodes, NodeKey middle)
      : BaseTrans(std::move(edges), std::move(nodes)), node_middle_trans(std::move(middle)) {}
  std::string_view display_name() const override { return element_display_name(NameElementCluster::TRANS_THREE); }

  NodeKey node_middle_trans;
};

class EnergyCluster;

// The elements of one cluster by kind, kinds in the order their first element was found.
class ManagerElementCluster {
 public:
  ManagerElementCluster(const EnergyCluster& cluster, const GraphNX& graph);

  // The elements of one kind, or of every kind in order.
  std::vector<const BaseElementCluster*> get_elements(std::optional<NameElementCluster> kind = std::nullopt) const;
  std::vector<NodeKey> get_trans_middle_nodes() const;
  std::string get_info(bool details = false) const;

 private:
  void add(NameElementCluster kind, std::unique_ptr<BaseElementCluster> element);

  std::vector<std::pair<NameElementCluster, std::vector<std::unique_ptr<BaseElementCluster>>>> kinds_;
};

}  // namespace velto::graph
