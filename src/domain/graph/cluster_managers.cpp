/*
 * Drives cluster recognition for a whole model: the base constructor finds clusters and their
 * neighbours, and each derived constructor then adds names and elements, with a merge first for
 * steady-state models. The resulting clusters list is the state that the later calls work on.
 * Matching against the grid structure enriches those clusters, and the table methods pass them to
 * the exporter chosen at construction.
 */
#include "domain/graph/cluster_managers.h"

#include <spdlog/logger.h>

#include "core/error/error.h"
#include "domain/graph/cluster_ai_steps.h"
#include "domain/graph/graph_log.h"
#include "domain/graph/structure_match.h"

namespace velto::graph {

// Searches at once, so a missing kind makes construction itself throw ValueError.
ManagerCluster::ManagerCluster(GraphNX& graph, std::optional<ClusterKind> kind, std::unique_ptr<ClusterMerger> merger,
                               std::unique_ptr<ClusterExporter> exporter)
    : class_energy_cluster(kind), nx_rm(graph), merger(std::move(merger)), exporter(std::move(exporter)) {
  graph_logger()->info("Поиск кластеров в сети РМ...");
  find_energy_clusters();
  find_adjacent_clusters();
}

void ManagerCluster::find_energy_clusters() {
  if (!class_energy_cluster) throw ValueError("class_energy_cluster не задан");
  // The graph:: prefix is needed because the member of the same name hides the free function.
  clusters = graph::find_energy_clusters(nx_rm, *class_energy_cluster);
}

void ManagerCluster::find_adjacent_clusters() { graph::find_adjacent_clusters(clusters, nx_rm); }

void ManagerCluster::merge_clusters() {
  if (!merger) throw ValueError("Стратегия слияния кластеров не задана");
  if (!class_energy_cluster) throw ValueError("class_energy_cluster не задан");
  // The list is replaced by the merger's result, so references into the old list must not be kept
  // across this call.
  clusters = merger->merge(clusters, *class_energy_cluster, nx_rm);
}

// Every cluster first gets its name from patterns. Only power lines still unnamed after that go to
// the AI helper, gathered into one batch, and only when ai_line_names is set and the service is
// available.
void ManagerCluster::find_common_name_clusters(RecognitionAiService* ai_service, bool ai_line_names) {
  graph_logger()->info("Присвоение общего имени кластерам...");
  for (const ClusterPtr& cluster : clusters) cluster->get_common_name_patterns(nx_rm);
  if (!ai_line_names || !ai_service || !ai_service->is_available()) return;
  Clusters unnamed_lines;
  for (const ClusterPtr& cluster : clusters) {
    if (cluster->get_type(nx_rm) == ClusterType::PowerLine && cluster->name_common.empty()) {
      // The batch holds pointers to the same clusters, so names set through it appear in the main
      // list too.
      unnamed_lines.push_back(cluster);
    }
  }
  if (!unnamed_lines.empty()) ai_batch_line_names(unnamed_lines, nx_rm, *ai_service);
}

void ManagerCluster::create_manager_element_clusters() {
  graph_logger()->info("Создание элементов кластера...");
  for (const ClusterPtr& cluster : clusters) cluster->create_manager_element_cluster(nx_rm);
}

void ManagerCluster::add_info_from_structure(const grid::Structure& structure, double min_scope, double u_nom_scope,
                                             RecognitionAiService* ai_service,
                                             const std::set<ClusterType>& exclude_types) {
  graph::add_info_from_structure(clusters, structure, nx_rm, min_scope, u_nom_scope, ai_service, exclude_types);
}

NgaTables ManagerCluster::get_data_nga_for_rm(std::int64_t start_number_nga) const {
  return graph::get_data_nga_for_rm(clusters, start_number_nga);
}

void ManagerCluster::print_clusters() {
  graph_logger()->info("Кластеров в РМ: {}", clusters.size());
  for (const ClusterPtr& cluster : clusters) graph_logger()->info("{}", cluster->get_info(nx_rm));
}

template <typename Exporter>
Exporter& ManagerCluster::exporter_as() const {
  // A missing exporter and one of another type both end in ValueError, so callers get a usable
  // reference or an exception, never null.
  if (!exporter) throw ValueError("Экспортер кластеров не задан");
  auto* typed = dynamic_cast<Exporter*>(exporter.get());
  if (!typed) throw ValueError("Неверный тип экспортера");
  return *typed;
}

// Passes no merger, so calling merge_clusters() on this manager throws. The service pointer is
// kept for later exports and has to outlive them.
ManagerClusterRstTkz::ManagerClusterRstTkz(GraphNX& graph, RecognitionAiService* ai_service)
    : ManagerCluster(graph, ClusterKind::Tkz, nullptr, std::make_unique<ClusterExporterTkz>()),
      ai_service(ai_service) {
  // Lines of short-circuit models are never named by the AI helper.
  find_common_name_clusters(ai_service, false);
  create_manager_element_clusters();
  graph_logger()->info("Найдено {} кластеров", clusters.size());
}

void ManagerClusterRstTkz::add_info_from_structure(const grid::Structure& structure, double min_scope,
                                                   double u_nom_scope, RecognitionAiService* service,
                                                   const std::set<ClusterType>& exclude_types) {
  // An empty set means the default, leaving out power lines, so it cannot be used to ask for all
  // types. A set with entries replaces the default completely: to exclude another type and lines
  // as well, list both.
  const std::set<ClusterType> excluded = exclude_types.empty() ? std::set{ClusterType::PowerLine} : exclude_types;
  ManagerCluster::add_info_from_structure(structure, min_scope, u_nom_scope, service, excluded);
}

DataTable ManagerClusterRstTkz::get_df_na_for_rm(int number_na) {
  // Uses the service given at construction, not the one passed to add_info_from_structure.
  return exporter_as<ClusterExporterTkz>().get_df_na_for_rm(clusters, nx_rm, number_na, ai_service);
}

ManagerClusterRg2::ManagerClusterRg2(GraphNX& graph, RecognitionAiService* ai_service)
    : ManagerCluster(graph, ClusterKind::Rg2, std::make_unique<ClusterMergerByLine>(ai_service),
                     std::make_unique<ClusterExporterRg2>()),
      ai_service(ai_service) {
  // Merging comes before naming and element building so that both work on the final clusters
  // rather than on pieces about to be joined.
  merge_clusters();
  find_common_name_clusters(ai_service, true);
  create_manager_element_clusters();
  graph_logger()->info("Найдено {} кластеров", clusters.size());
}

DataTable ManagerClusterRg2::get_data_dname_vetv_trans_two_for_rm() {
  return exporter_as<ClusterExporterRg2>().get_data_dname_vetv_trans_two_for_rm(clusters, nx_rm, ai_service);
}

DataTable ManagerClusterRg2::get_data_dname_vetv_trans_tree_for_rm() {
  return exporter_as<ClusterExporterRg2>().get_data_dname_vetv_trans_tree_for_rm(clusters, nx_rm, ai_service);
}

// The second value of the pair is the number to start from next; handing it to
// get_data_groupid_line_for_rm keeps transformer and line groups from sharing numbers.
std::pair<DataTable, std::int64_t> ManagerClusterRg2::get_data_groupid_trans_for_rm(std::int64_t current_groupid) {
  return exporter_as<ClusterExporterRg2>().get_data_groupid_trans_for_rm(clusters, nx_rm, current_groupid);
}

std::pair<DataTable, std::int64_t> ManagerClusterRg2::get_data_groupid_line_for_rm(std::int64_t current_groupid) {
  return exporter_as<ClusterExporterRg2>().get_data_groupid_line_for_rm(clusters, nx_rm, current_groupid);
}

}  // namespace velto::graph
