/*
 * Recognises the objects of a model as clusters, after the network data they are matched with has
 * been brought up to date. The preparation downloads shared categories and one file per region and
 * insists on a CIM CO table; _loc_run then recognises the clusters, sets them in the model and
 * reports how many got a name.
 */
#include "application/go_tasks/tasks/network_structure_task.h"

#include <fmt/format.h>

#include "application/graph/recognize_clusters.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/text/path_text.h"
#include "domain/grid/network_data/network_data_client.h"
#include "domain/grid/network_data/network_data_folder.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

const auto& network_structure_task_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.network_structure");
  return log;
}

void report_statistics(const graph::Clusters& clusters, const std::string& model_stem) {
  const std::string source = "Граф РМ [" + model_stem + "]";
  std::size_t matched = 0, named_only = 0;
  std::vector<const graph::EnergyCluster*> unnamed;
  for (const graph::ClusterPtr& cluster : clusters) {
    // The structure name takes precedence: a cluster with both names counts as matched only. The
    // three groups do not overlap, so 10 clusters with 6 matched and 3 named leave 1 unnamed.
    if (!cluster->name_structure.empty()) {
      ++matched;
    } else if (!cluster->name_common.empty()) {
      ++named_only;
    } else {
      unnamed.push_back(cluster.get());
    }
  }
  CalcMessagesCollector::add(
      CATEGORY_INFO, source,
      fmt::format("Кластеров распознано: {} | сопоставлено со структурой: {} | имя определено (без структуры): {} | "
                  "без имени: {}",
                  clusters.size(), matched, named_only, unnamed.size()));
  // Each unnamed cluster gets its own warning with its id, so it can be found.
  for (const graph::EnergyCluster* cluster : unnamed) {
    CalcMessagesCollector::add(CATEGORY_WARNING, source, "Кластер id=" + cluster->cluster_id + " — имя не определено");
  }
}

}  // namespace

void GoNetworkStructure::prepare_before_processes() {
  grid::NetworkDataClient& client = grid::get_client();
  for (const char* category : {"cim_co", "portal_tp", "energy_base/gen", "energy_base/sub"}) {
    client.ensure_category(category);
  }
  for (const std::string& region : read_regions(data_panel())) client.ensure_file("osm", "osm_" + region + ".xlsx");
  const std::filesystem::path cim_dir = grid::network_data_folder() / "cim_co";
  // The check is on the folder, not on the download, so a .csv from an earlier run is enough to go
  // on.
  if (!fs::get_latest_file(cim_dir, ".csv")) {
    throw ValueError("Не удалось подготовить CIM CO: файл отсутствует и скачивание не удалось.\nПуть: " +
                     text::path_text(std::filesystem::absolute(cim_dir)));
  }
  network_structure_task_logger()->info("Подготовка network_data завершена");
}

bool GoNetworkStructure::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  const auto recognized = recognize_clusters(rm, data_panel(), false);
  // The recogniser owns the clusters, so the result must stay alive until the statistics are read.
  recognized->recognizer->set_cluster_rm();
  report_statistics(recognized->recognizer->manager_cluster->clusters, rm.nm().name);
  return true;
}

void GoNetworkStructure::_loc_end_process() { CalcMessagesCollector::flush(); }

}  // namespace velto
