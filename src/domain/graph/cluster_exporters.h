#pragma once
// The tables that write recognised clusters into the model: load groups for every model kind,
// areas of main short-circuit nodes, and for steady-state models group numbers and winding names.

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/table/data_table.h"
#include "domain/graph/ai_service.h"
#include "domain/graph/energy_cluster.h"

namespace velto::graph {

struct NgaTables {
  DataTable ngroup;  // nga, name
  DataTable node;    // ny, nga
  DataTable vetv;    // ip, iq, np, nga
};
// The k-th cluster (from 0) is group start + k; every cluster gets one, named or not.
NgaTables get_data_nga_for_rm(const Clusters& clusters, std::int64_t start_number_nga = 1);

class ClusterExporter {
 public:
  virtual ~ClusterExporter() = default;
};

class ClusterExporterTkz : public ClusterExporter {
 public:
  // ny, na, dname, dname_short (the last two on the main-node rows of area number_na).
  DataTable get_df_na_for_rm(const Clusters& clusters, const GraphNX& graph, int number_na = 1,
                             RecognitionAiService* ai_service = nullptr);
};

class ClusterExporterRg2 : public ClusterExporter {
 public:
  // ip, iq, np, dname: a bare transformer mark followed by the object's short name.
  DataTable get_data_dname_vetv_trans_two_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                 RecognitionAiService* ai_service);
  DataTable get_data_dname_vetv_trans_tree_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                  RecognitionAiService* ai_service);
  // ip, iq, np, groupid, and the next free group number.
  std::pair<DataTable, std::int64_t> get_data_groupid_trans_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                                   std::int64_t current_groupid);
  std::pair<DataTable, std::int64_t> get_data_groupid_line_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                                  std::int64_t current_groupid);

  std::map<EnergyCluster*, std::string> _batch_resolve_cluster_short_names(const Clusters& clusters,
                                                                          const GraphNX& graph,
                                                                          RecognitionAiService* ai_service);

 private:
  const std::map<EnergyCluster*, std::string>& short_names(const Clusters& clusters, const GraphNX& graph,
                                                           RecognitionAiService* ai_service);
  std::optional<std::map<EnergyCluster*, std::string>> short_names_;
};

}  // namespace velto::graph
