/*
 * Ties one model graph to its list of clusters and to the merger and exporter that work for it.
 * The base class carries the state and steps common to both model kinds, and the two derived
 * classes add their own tables and a pointer to the AI helper. The graph is held by reference, so
 * it must outlive the manager, while the merger and exporter are owned and go with it.
 */
#pragma once
// The owner of one model graph's clusters, running the recognition steps in the order of its
// model kind: short-circuit models keep their clusters as found, steady-state models merge lines.

#include <memory>
#include <optional>
#include <set>

#include "domain/graph/ai_service.h"
#include "domain/graph/cluster_exporters.h"
#include "domain/graph/cluster_finders.h"
#include "domain/graph/cluster_merger.h"

namespace velto::grid {
class Structure;
}

namespace velto::graph {

class ManagerCluster {
 public:
  virtual ~ManagerCluster() = default;

  void find_energy_clusters();
  void find_adjacent_clusters();
  void merge_clusters();
  void find_common_name_clusters(RecognitionAiService* ai_service = nullptr, bool ai_line_names = true);
  void create_manager_element_clusters();
  // Default arguments of a virtual method are taken from the static type of the caller's object,
  // so the override below repeats the same values. Change both together, or a call through the
  // base would use other scopes than a direct one.
  virtual void add_info_from_structure(const grid::Structure& structure, double min_scope = 70,
                                       double u_nom_scope = 30, RecognitionAiService* ai_service = nullptr,
                                       const std::set<ClusterType>& exclude_types = {});
  NgaTables get_data_nga_for_rm(std::int64_t start_number_nga = 1) const;
  void print_clusters();

  std::optional<ClusterKind> class_energy_cluster;
  Clusters clusters;
  GraphNX& nx_rm;
  std::unique_ptr<ClusterMerger> merger;
  std::unique_ptr<ClusterExporter> exporter;

 protected:
  // Protected, so a manager is built through a derived class, which hands over ownership of its
  // merger and exporter.
  ManagerCluster(GraphNX& graph, std::optional<ClusterKind> kind, std::unique_ptr<ClusterMerger> merger,
                 std::unique_ptr<ClusterExporter> exporter);
  template <typename Exporter>
  Exporter& exporter_as() const;
};

class ManagerClusterRstTkz : public ManagerCluster {
 public:
  ManagerClusterRstTkz(GraphNX& graph, RecognitionAiService* ai_service);

  // Line clusters are left out unless another non-empty set is given.
  void add_info_from_structure(const grid::Structure& structure, double min_scope = 70, double u_nom_scope = 30,
                               RecognitionAiService* ai_service = nullptr,
                               const std::set<ClusterType>& exclude_types = {}) override;
  DataTable get_df_na_for_rm(int number_na = 1);

  // Plain pointer: the manager does not delete the helper.
  RecognitionAiService* ai_service;
};

class ManagerClusterRg2 : public ManagerCluster {
 public:
  ManagerClusterRg2(GraphNX& graph, RecognitionAiService* ai_service);

  DataTable get_data_dname_vetv_trans_two_for_rm();
  DataTable get_data_dname_vetv_trans_tree_for_rm();
  std::pair<DataTable, std::int64_t> get_data_groupid_trans_for_rm(std::int64_t current_groupid);
  std::pair<DataTable, std::int64_t> get_data_groupid_line_for_rm(std::int64_t current_groupid);

  RecognitionAiService* ai_service;
};

}  // namespace velto::graph
