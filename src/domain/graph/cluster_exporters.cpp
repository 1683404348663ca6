/*
 * Turns recognised clusters into tables for the model: group numbers, area nodes, winding names
 * and transformer or line group ids. The methods share one pattern, gathering rows from the
 * clusters and their elements and then building a table with fixed column types.
 * ClusterExporterRg2 works out short names once and uses them for both winding tables. The two
 * groupid methods take a running number and return the one to go on with, so their results can be
 * passed along. Where an AI service is given, it helps choose nodes and fill in missing short
 * names.
 */
#include "domain/graph/cluster_exporters.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "domain/graph/ai_batches.h"
#include "domain/graph/cluster_ai_steps.h"
#include "domain/graph/graph_log.h"
#include "infrastructure/ai_proxy/tasks_ai.h"

namespace velto::graph {
namespace {

// Node keys are text in the graph but whole numbers in the tables, hence the conversion.
Value whole(const NodeKey& key) { return Value(static_cast<std::int64_t>(as_int(Value(key)))); }

Row branch_row(const EdgeKey& e) { return {whole(e.ip), whole(e.iq), Value(e.np)}; }

std::int64_t groupid_of(const GraphNX& graph, std::size_t edge) {
  return static_cast<std::int64_t>(number_attr(graph.edges()[edge].attrs, "groupid"));
}

const std::vector<ColumnKey> kBranchKeys{"ip", "iq", "np"};

// keys is taken by value, so the shared kBranchKeys stays as it is.
std::vector<ColumnKey> with(std::vector<ColumnKey> keys, std::initializer_list<const char*> more) {
  for (const char* k : more) keys.emplace_back(k);
  return keys;
}

}  // namespace

NgaTables get_data_nga_for_rm(const Clusters& clusters, std::int64_t start_number_nga) {
  Rows groups, nodes, branches;
  for (std::size_t k = 0; k < clusters.size(); ++k) {
    const EnergyCluster& cluster = *clusters[k];
    // Numbers follow the position in clusters: a start of 100 with three clusters gives 100, 101
    // and 102. The same number links the rows of the three tables.
    const Value nga(start_number_nga + static_cast<std::int64_t>(k));
    groups.push_back({nga, Value(cluster.get_name())});
    for (const NodeKey& node : cluster.nodes) nodes.push_back({whole(node), nga});
    // Outside branches get the cluster's number as well as the inner ones, so a line's group
    // includes the branches that join it to its neighbours.
    for (const auto* set : {&cluster.edges, &cluster.edges_outside}) {
      for (const EdgeKey& e : *set) {
        Row row = branch_row(e);
        row.push_back(nga);
        branches.push_back(std::move(row));
      }
    }
  }
  return {DataTable::from_rows({"nga", "name"}, {ColumnType::Int, ColumnType::Text}, groups),
          DataTable::from_rows({"ny", "nga"}, {ColumnType::Int, ColumnType::Int}, nodes),
          DataTable::from_rows(with(kBranchKeys, {"nga"}), std::vector(4, ColumnType::Int), branches)};
}

DataTable ClusterExporterTkz::get_df_na_for_rm(const Clusters& clusters, const GraphNX& graph, int number_na,
                                               RecognitionAiService* ai_service) {
  graph_logger()->info("Выбор узлов в кластерах для присвоения номера района...");
  NodeChoices choices;
  if (ai_service && ai_service->is_available()) {
    // The 35 passed here must match the one given to get_node_for_na below, so that both work on
    // the same voltage classes.
    choices = ai_batch_node_for_na(clusters, graph, *ai_service, 35);
    // The service may drop out during the batches. Choices received before that are kept and still
    // used below.
    if (!ai_service->is_available()) graph_logger()->info("ИИ помощник стал недоступен: выбор узлов локально.");
  }
  Rows rows;
  for (const ClusterPtr& cluster : clusters) {
    auto* tkz = dynamic_cast<EnergyClusterTkz*>(cluster.get());
    if (!tkz) continue;
    // choices is passed even when empty; a cluster the helper did not answer for is then settled
    // by get_node_for_na itself. No result means no rows for the cluster.
    const auto na = tkz->get_node_for_na(graph, 35, number_na, &choices);
    if (!na) continue;
    const std::string short_name = tkz->name_structure_short.empty() ? tkz->name_common : tkz->name_structure_short;
    // at() needs both numbers to be present in the result, number_na and the one after it. With
    // number_na = 5, nodes under 5 get the cluster's names, and nodes under 6 get na = 6 with both
    // name columns empty.
    for (const NodeKey& node : na->at(number_na)) {
      rows.push_back({whole(node), Value(std::int64_t{number_na}), Value(tkz->get_name()), Value(short_name)});
    }
    for (const NodeKey& node : na->at(number_na + 1)) {
      rows.push_back({whole(node), Value(std::int64_t{number_na + 1}), Value(), Value()});
    }
  }
  return DataTable::from_rows({"ny", "na", "dname", "dname_short"},
                              {ColumnType::Int, ColumnType::Int, ColumnType::Text, ColumnType::Text}, rows);
}

// Gathers the names the clusters already carry, then asks the helper for the rest. A cluster that
// ends up without a name has no entry in the map, and the winding tables pass it over. Names from
// the helper live in this map and are not written back to the cluster.
std::map<EnergyCluster*, std::string> ClusterExporterRg2::_batch_resolve_cluster_short_names(
    const Clusters& clusters, const GraphNX& graph, RecognitionAiService* ai_service) {
  std::map<EnergyCluster*, std::string> names;
  std::vector<EnergyCluster*> needed;
  for (const ClusterPtr& cluster : clusters) {
    if (!cluster->name_structure_short.empty()) {
      names[cluster.get()] = cluster->name_structure_short;
    } else {
      needed.push_back(cluster.get());
    }
  }
  // Without a helper the known names are the result, which is a normal outcome and not an error.
  if (needed.empty() || !ai_service || !ai_service->is_available()) return names;
  std::vector<EnergyCluster*> items;
  std::vector<std::string> lines;
  for (EnergyCluster* cluster : needed) {
    std::string text = node_lines(cluster->get_node_names(graph));
    // Skipping here keeps items and lines the same length, since the callbacks below use one
    // position for both.
    if (text.empty()) continue;
    items.push_back(cluster);
    lines.push_back(std::move(text));
  }
  const AiBatch batch{CLUSTER_DNAME_GENERATE, "objects_block", "Генерация dname кластеров: через модель на сервере",
                      "Генерация dname кластеров: локально (fallback после попытки ИИ)"};
  run_ai_batches(
      *ai_service, batch, items.size(),
      [&](std::size_t i, std::size_t number) {
        return fmt::format("Объект {} (тип: {}):\n{}", number, cluster_type_text(items[i]->get_type(graph)), lines[i]);
      },
      [&](const std::vector<std::size_t>& chunk, const nlohmann::json& answer) {
        for (const auto& entry : answer) {
          const auto index = index_in_chunk(entry, "object_index", chunk.size());
          if (!index) continue;
          const std::string name = trimmed_text(entry, "name");
          if (name.empty()) continue;
          // The answer's number starts at 1 within the chunk: for the chunk {4, 5}, object_index 2
          // leads to chunk[1] = 5 and so to items[5].
          EnergyCluster* cluster = items[chunk[*index - 1]];
          names[cluster] = name;
          graph_logger()->info("ИИ: краткое имя кластера [{}] — «{}»", cluster->cluster_id, name);
        }
      });
  return names;
}

const std::map<EnergyCluster*, std::string>& ClusterExporterRg2::short_names(const Clusters& clusters,
                                                                             const GraphNX& graph,
                                                                             RecognitionAiService* ai_service) {
  // The first call fixes the map, and later calls return it whatever arguments they bring. One
  // exporter object therefore serves one set of clusters. Entries are keyed by cluster address, so
  // the clusters passed later have to be the same objects.
  if (!short_names_) short_names_ = _batch_resolve_cluster_short_names(clusters, graph, ai_service);
  return *short_names_;
}

namespace {

// A row for the branch when its dname is a bare mark.
void add_winding_name(Rows& rows, const GraphNX& graph, const EdgeKey& key, const std::string& short_name) {
  const auto position = graph.find_edge(key);
  if (!position) return;
  const Attributes& attrs = graph.edges()[*position].attrs;
  const auto found = attrs.find("dname");
  const std::string dname = found == attrs.end() || is_empty(found->second) ? std::string() : as_text(found->second);
  // A dname that says more than the bare mark is left alone. «Т-1» with the short name «Северная»
  // becomes «Т-1 Северная», which no longer passes this test, so a graph read again with that name
  // gets no second suffix.
  if (!BaseTrans::check_name_trans(dname)) return;
  Row row = branch_row(key);
  row.push_back(Value(dname + " " + short_name));
  rows.push_back(std::move(row));
}

DataTable winding_table(const Rows& rows) {
  return DataTable::from_rows(with(kBranchKeys, {"dname"}),
                              {ColumnType::Int, ColumnType::Int, ColumnType::Int, ColumnType::Text}, rows);
}

// Each element of `kind` of the clusters that have a short name, with that name.
template <class Names, class Visit>
void for_each_named_element(const Clusters& clusters, const Names& names, NameElementCluster kind, Visit&& visit) {
  for (const ClusterPtr& cluster : clusters) {
    const auto name = names.find(cluster.get());
    // Clusters without a name, or whose elements have not been built, are passed over.
    if (name == names.end() || !cluster->manager_element_cluster) continue;
    for (const BaseElementCluster* element : cluster->manager_element_cluster->get_elements(kind))
      visit(*element, name->second);
  }
}

}  // namespace

DataTable ClusterExporterRg2::get_data_dname_vetv_trans_tree_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                                    RecognitionAiService* ai_service) {
  Rows rows;
  for_each_named_element(clusters, short_names(clusters, graph, ai_service), NameElementCluster::TRANS_THREE,
                         [&](const BaseElementCluster& element, const std::string& name) {
                           // The cast relies on the TRANS_THREE filter above. The windings are
                           // found through the middle node, and both edge lists are needed because
                           // a winding may be entered with the middle node at either end.
                           const NodeKey& middle = static_cast<const TransThreeEdges&>(element).node_middle_trans;
                           for (const auto* list : {&graph.in_edges(middle), &graph.out_edges(middle)})
                             for (const std::size_t e : *list) add_winding_name(rows, graph, graph.edge_key(e), name);
                         });
  return winding_table(rows);
}

DataTable ClusterExporterRg2::get_data_dname_vetv_trans_two_for_rm(const Clusters& clusters, const GraphNX& graph,
                                                                   RecognitionAiService* ai_service) {
  Rows rows;
  for_each_named_element(clusters, short_names(clusters, graph, ai_service), NameElementCluster::TRANS_TWO,
                         [&](const BaseElementCluster& element, const std::string& name) {
                           // A two-winding transformer has no middle node; its single branch is
                           // already in the element's edges.
                           for (const EdgeKey& key : element.edges) add_winding_name(rows, graph, key, name);
                         });
  return winding_table(rows);
}

// Gives the windings of one transformer a common groupid. The number passed in is the first one
// used and the number returned is the next one: starting from 7 with three transformers, the
// second already grouped, the first gets 7, the third gets 8, and 9 is returned.
std::pair<DataTable, std::int64_t> ClusterExporterRg2::get_data_groupid_trans_for_rm(const Clusters& clusters,
                                                                                     const GraphNX& graph,
                                                                                     std::int64_t current_groupid) {
  Rows rows;
  for (const ClusterPtr& cluster : clusters) {
    if (!cluster->manager_element_cluster) continue;
    for (const BaseElementCluster* element :
         cluster->manager_element_cluster->get_elements(NameElementCluster::TRANS_THREE)) {
      const NodeKey& middle = static_cast<const TransThreeEdges*>(element)->node_middle_trans;
      const auto at_middle = graph.incident_edges(middle);
      // A transformer grouped already keeps its group.
      if (std::any_of(at_middle.begin(), at_middle.end(), [&](std::size_t e) { return groupid_of(graph, e) != 0; })) {
        continue;
      }
      for (const EdgeKey& key : element->all_edges()) {
        Row row = branch_row(key);
        row.push_back(Value(current_groupid));
        rows.push_back(std::move(row));
      }
      // Reached for newly grouped transformers, so skipped ones leave no gaps in the numbering.
      ++current_groupid;
    }
  }
  return {DataTable::from_rows(with(kBranchKeys, {"groupid"}), std::vector(4, ColumnType::Int), rows), current_groupid};
}

// Completes or creates the groupid of each line cluster. Here the number is raised before use,
// unlike in the transformer method: starting from 10, the first new group is 11 and the result is
// 12. With no new group the result is 11.
std::pair<DataTable, std::int64_t> ClusterExporterRg2::get_data_groupid_line_for_rm(const Clusters& clusters,
                                                                                    const GraphNX& graph,
                                                                                    std::int64_t current_groupid) {
  Rows rows;
  for (const ClusterPtr& cluster : clusters) {
    if (cluster->get_type(graph) != ClusterType::PowerLine || !cluster->manager_element_cluster) continue;
    const auto lines = cluster->manager_element_cluster->get_elements(NameElementCluster::LINE);
    if (lines.empty()) continue;
    std::vector<std::pair<EdgeKey, std::int64_t>> branches;
    // Three states are held here: 0 while no group has been met, a number once one has, and
    // nullopt when two differ. Branch groups 0, 5, 0 end with 5; groups 0, 5, 6 end with nullopt
    // and the line gets no rows.
    std::optional<std::int64_t> existing = 0;
    // The manager makes at most one Line for a cluster, so the first element is the line itself.
    // all_edges brings in its outside branches too.
    for (const EdgeKey& key : lines.front()->all_edges()) {
      const auto position = graph.find_edge(key);
      const std::int64_t group = position ? groupid_of(graph, *position) : 0;
      branches.emplace_back(key, group);
      if (group == 0) continue;
      if (*existing == 0) {
        existing = group;
      } else if (*existing != group) {
        existing.reset();
        // Leaving the loop at once matters, because the next pass would read existing while it is
        // empty.
        break;
      }
    }
    if (!existing) continue;  // two groups on one line: left to the user
    std::int64_t group = *existing;
    if (group == 0) group = ++current_groupid;
    for (const auto& [key, old] : branches) {
      // A branch that has a group already needs no row. For groups 0, 5, 0 the table receives the
      // first and third branches, both with 5.
      if (old != 0) continue;
      Row row = branch_row(key);
      row.push_back(Value(group));
      rows.push_back(std::move(row));
    }
  }
  return {DataTable::from_rows(with(kBranchKeys, {"groupid"}), std::vector(4, ColumnType::Int), rows),
          current_groupid + 1};
}

}  // namespace velto::graph
