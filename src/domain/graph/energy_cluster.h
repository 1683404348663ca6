#pragma once
// A cluster: the model nodes that transformers and switches join into one energy object (or the
// transit nodes of a line), with every model branch between them. Recognition names clusters,
// merges them and matches them to the grid structure.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/graph/cluster_elements.h"
#include "domain/graph/graph_nx.h"
#include "domain/graph/ordered_set.h"

namespace velto::grid {
class BaseObject;
}

namespace velto::graph {

// "ЛЭП" or "Point".
enum class ClusterType { PowerLine, Point };
std::string_view cluster_type_text(ClusterType type);

// Words never taken as an object's name.
const std::set<std::string, std::less<>>& NOT_WORDS_IN_NAME();

class EnergyCluster {
 public:
  EnergyCluster(std::string id, std::vector<NodeKey> nodes) : cluster_id(std::move(id)), nodes(std::move(nodes)) {}
  virtual ~EnergyCluster() = default;
  EnergyCluster(const EnergyCluster&) = delete;
  EnergyCluster& operator=(const EnergyCluster&) = delete;

  // A new empty cluster of the same kind.
  virtual std::shared_ptr<EnergyCluster> make(std::string id, std::vector<NodeKey> nodes) const = 0;

  // The parts' nodes one after another, the union of their branches, their neighbours less
  // themselves, ids joined by "+"; nothing else is carried over.
  static std::shared_ptr<EnergyCluster> merge_clusters(const std::vector<EnergyCluster*>& parts);

  // Its nodes and branches as a graph of their own, built once unless asked to rebuild.
  const GraphNX& get_graph_cluster(bool rebuild = false);
  // dname when not empty, else name, per node in order.
  std::vector<std::string> get_node_names(const GraphNX& graph) const;
  // Worked out once; ValueError for a cluster without nodes.
  ClusterType get_type(const GraphNX& graph);
  std::set<double> get_u_nom(const GraphNX& graph) const;
  std::optional<double> get_u_max(const GraphNX& graph) const;
  // The local name, worked out while it is empty.
  const std::string& get_common_name_patterns(const GraphNX& graph);
  void create_manager_element_cluster(const GraphNX& graph);
  std::string get_info(const GraphNX& graph);
  // The matched structure name, else the local one.
  const std::string& get_name() const { return name_structure.empty() ? name_common : name_structure; }
  // "Кластер {name} [{id}] ..." for the log.
  std::string text() const;

  std::string cluster_id;
  std::vector<NodeKey> nodes;
  OrderedSet<EdgeKey> edges;
  OrderedSet<EdgeKey> edges_outside;
  OrderedSet<EnergyCluster*> adjacent_clusters;
  std::string name_common;
  std::string name_structure;
  std::string name_structure_short;
  const grid::BaseObject* energy_obj = nullptr;
  std::unique_ptr<ManagerElementCluster> manager_element_cluster;
  std::unique_ptr<GraphNX> graph;
  std::optional<ClusterType> type_;
};

class EnergyClusterRg2 : public EnergyCluster {
 public:
  using EnergyCluster::EnergyCluster;
  std::shared_ptr<EnergyCluster> make(std::string id, std::vector<NodeKey> nodes) const override;
  static bool belongs_to_one_line(EnergyCluster& a, EnergyCluster& b, const GraphNX& graph);
};

// (cluster id, voltage class) → the node chosen for it.
using NodeChoices = std::map<std::pair<std::string, double>, NodeKey>;

class EnergyClusterTkz : public EnergyCluster {
 public:
  static constexpr const char* NA_BASE_NAME =
      "Узлы с максимальным ТКЗ на каждом напряжении объекта (для проверки по ТКЗ на шинах)";
  static constexpr const char* NA_OTHER_NAME = "Прочие узлы объектов";

  using EnergyCluster::EnergyCluster;
  std::shared_ptr<EnergyCluster> make(std::string id, std::vector<NodeKey> nodes) const override;

  // {number_na: the main node of each voltage class, number_na + 1: the other nodes}, or none.
  std::optional<std::map<int, std::vector<NodeKey>>> get_node_for_na(const GraphNX& graph, double min_u = 35,
                                                                    int number_na = 1,
                                                                    const NodeChoices* ai_choices = nullptr);
  // Smaller is better: 2 for a node name without the cluster's name, else 1 less bus and section marks.
  double get_rating_node_for_na(std::string_view node_name) const;

  struct NodeRecord {
    NodeKey ny;
    std::string name;
    double rating;
    double similarity;
  };
  // Why the cluster takes no main node, or empty when it may.
  std::string refusal_for_na(const GraphNX& graph);
  // The sorted candidates of each voltage class, classes in order of first appearance.
  std::vector<std::pair<double, std::vector<NodeRecord>>> records_for_na(const GraphNX& graph, double min_u);
};

// Clusters are told apart by identity; lists of them hold shared pointers.
using ClusterPtr = std::shared_ptr<EnergyCluster>;
using Clusters = std::vector<ClusterPtr>;

// The letters a to z, A to Z, а to я, А to Я of a text (ё excluded).
std::u32string plain_letters(std::string_view text);

}  // namespace velto::graph
