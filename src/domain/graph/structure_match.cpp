/*
 * Links recognized clusters to objects of the grid structure. Clusters are first offered to the AI
 * helper, if it is available, in batches of one type, and the accepted answers are collected in a
 * map. The final loop takes the object from that map or, failing that, runs the structure's local
 * search by name and voltage. The helper may also rename a cluster without matching it, and the
 * local search then uses the new name.
 */
#include "domain/graph/structure_match.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/graph/ai_batches.h"
#include "domain/graph/graph_log.h"
#include "domain/grid/energy_objects.h"
#include "domain/grid/structure.h"
#include "infrastructure/ai_proxy/tasks_ai.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::graph {
namespace {

// Every type other than a power line is looked up among the points.
std::string_view selector_of(ClusterType type) {
  return type == ClusterType::PowerLine ? grid::ObjectSelector::PowerLine : grid::ObjectSelector::Point;
}

std::string display_name(const grid::BaseObject& object) {
  const bool line = dynamic_cast<const grid::PowerLines*>(&object) != nullptr;
  return line ? object.name->full_name : object.name->short_name;
}

// A long enough name without blanks shows that a line's nodes carry its name.
bool has_long_name(const std::vector<std::string>& names) {
  // Length is counted in characters after blanks are removed: "ВЛ 110" has 5 and fails, "ВЛ 110 А"
  // has 6 and passes. One such name is enough.
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return text::utf8_length(text::remove_whitespace(n)) >= 6; });
}

// "oi"/"s" first, then their long keys: a whole number part, or 0 for a score that is no number.
std::optional<long long> score_of(const nlohmann::json& entry) {
  const nlohmann::json* value = nullptr;
  if (entry.contains("s")) {
    value = &entry["s"];
  } else if (entry.contains("score")) {
    value = &entry["score"];
  }
  if (!value) return 0;
  // The fraction is dropped, not rounded, so 49.9 becomes 49 and falls below the acceptance limit
  // of 50.
  if (value->is_number()) return static_cast<long long>(std::trunc(value->get<double>()));
  if (value->is_string()) {
    const std::string text(text::strip(value->get<std::string>()));
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be a number: " 85 " gives 85, but "85%" and "85.5" fall through to 0.
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return number;
  }
  return 0;
}

}  // namespace

// Entries are handled independently, so a bad one is skipped without losing the rest. Cluster and
// object numbers in the answer count from 1 and refer to the order of chunk and candidates, which
// must be the lists the prompt was made from.
void _apply_batch_matches(const nlohmann::json& answer, const std::vector<EnergyCluster*>& chunk,
                          const std::vector<grid::BaseObject*>& candidates, ClusterMatches& matches) {
  for (const auto& entry : answer) {
    if (!entry.is_object()) continue;
    const auto ci = index_in_chunk(entry, entry.contains("ci") ? "ci" : "cluster_index", chunk.size());
    if (!ci) continue;
    EnergyCluster& cluster = *chunk[*ci - 1];
    std::string name = trimmed_text(entry, "n");
    if (name.empty()) name = trimmed_text(entry, "name");
    // The name is taken before the object is examined, so it stays even when the match is rejected
    // below, and the local search then looks for it.
    if (!name.empty() && name != cluster.name_common) {
      graph_logger()->info("ИИ: имя кластера [{}] «{}» → «{}»", cluster.cluster_id, cluster.name_common, name);
      cluster.name_common = name;
    }
    const char* object_key = entry.contains("oi") ? "oi" : "index";
    const auto object = entry.find(object_key);
    // A missing or null object means the helper found none. The cluster stays out of matches and
    // is left to the local search.
    if (object == entry.end() || object->is_null()) {
      graph_logger()->debug("ИИ: кластер [{}] без объекта", cluster.cluster_id);
      continue;
    }
    const auto oi = index_in_chunk(entry, object_key, candidates.size());
    if (!oi) {
      graph_logger()->warn("ИИ: номер объекта {} вне справочника для кластера [{}]", object->dump(), cluster.cluster_id);
      continue;
    }
    const long long score = *score_of(entry);
    // An entry without a score counts as 0 and is therefore rejected; exactly 50 is accepted.
    if (score < 50) {
      graph_logger()->debug("ИИ: кластер [{}] — низкая оценка {}", cluster.cluster_id, score);
      continue;
    }
    // Assignment lets a later accepted entry for the same cluster replace an earlier one.
    matches[&cluster] = candidates[*oi - 1];
    graph_logger()->info("ИИ: кластер [{}] → «{}» (оценка {})", cluster.cluster_id, candidates[*oi - 1]->str(), score);
  }
}

ClusterMatches _ai_batch_match_clusters(const std::vector<EnergyCluster*>& clusters, const grid::Structure& structure,
                                        const GraphNX& graph, double u_nom_scope, RecognitionAiService& service) {
  ClusterMatches matches;
  // A vector keeps the types in order of first appearance, so requests go out in an order set by
  // the input.
  std::vector<std::pair<ClusterType, std::vector<EnergyCluster*>>> groups;
  for (EnergyCluster* cluster : clusters) {
    const ClusterType type = cluster->get_type(graph);
    auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == type; });
    if (found == groups.end()) found = groups.insert(groups.end(), {type, {}});
    found->second.push_back(cluster);
  }
  std::size_t attempted = 0, succeeded = 0;
  // The candidate list is wider than the local search allows: a scope of 30 gives 60 kV, and a
  // scope of 20 gives the minimum of 50.
  const double broad_scope = std::max(2 * u_nom_scope, 50.0);
  for (const auto& [type, group] : groups) {
    // Checked again for each type, since the service can become unavailable between requests.
    // Matches gathered so far are kept.
    if (!service.is_available()) {
      graph_logger()->info("ИИ помощник недоступен: остальные кластеры сопоставляются локально.");
      break;
    }
    std::vector<grid::BaseObject*> candidates;
    const auto objects = structure.get_objects(selector_of(type));
    for (EnergyCluster* cluster : group) {
      const auto u_max = cluster->get_u_max(graph);
      for (grid::BaseObject* object : objects) {
        if (object->u_nom <= 0) continue;
        // A cluster whose voltage is unknown or 0 admits objects of any positive voltage. With a
        // scope of 60, a 110 kV cluster admits 150 kV but not 220 kV.
        if (u_max && *u_max != 0 && std::fabs(object->u_nom - *u_max) > broad_scope) continue;
        // The list is the union over the group's clusters, without repeats, so an object has one
        // number in the prompt.
        if (std::find(candidates.begin(), candidates.end(), object) == candidates.end()) candidates.push_back(object);
      }
    }
    std::vector<std::string> object_lines;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      object_lines.push_back(fmt::format("{}. {}, {} кВ", i + 1, display_name(*candidates[i]),
                                         text::float_repr(candidates[i]->u_nom)));
    }
    // An empty list does not stop the request, as the answer can still supply cluster names.
    const std::string objects_text =
        object_lines.empty() ? "(справочник пуст для данного типа и напряжения)" : text::join(object_lines, "\n");

    // sent and lines grow together, so index i means the same cluster in both; header() relies on
    // this.
    std::vector<EnergyCluster*> sent;
    std::vector<std::string> lines;
    std::size_t nameless = 0, short_names = 0;
    for (EnergyCluster* cluster : group) {
      const auto names = cluster->get_node_names(graph);
      std::string text = node_lines(names);
      if (text.empty()) {
        ++nameless;
        continue;
      }
      if (type == ClusterType::PowerLine && !has_long_name(names)) {
        ++short_names;
        continue;
      }
      sent.push_back(cluster);
      lines.push_back(std::move(text));
    }
    if (nameless || short_names) {
      graph_logger()->info("{}: без имён узлов {}, с короткими именами {} — локальный поиск", cluster_type_text(type),
                           nameless, short_names);
    }
    if (sent.empty()) continue;
    const std::string type_text(cluster_type_text(type));
    const PromptValues fixed{{"type_", type_text}, {"object_lines", objects_text}};
    const auto header = [&](std::size_t i, std::size_t number) {
      const auto u = sent[i]->get_u_max(graph);
      return fmt::format("Кластер {} (u_nom={} кВ):\n{}", number, u ? text::float_repr(*u) : std::string("None"),
                         lines[i]);
    };
    std::vector<std::string> measured;
    // The blocks are built once just to measure their length for the split. They are built again
    // below with their real numbers.
    for (std::size_t i = 0; i < sent.size(); ++i) measured.push_back(header(i, 1));
    const auto chunks = chunk_items(measured, CLUSTER_STRUCTURE_MATCH.overhead_len("clusters_block", fixed),
                                    AI_BATCH_PROMPT_LIMIT);
    if (chunks.size() > 1) graph_logger()->info("{}: {} кластеров в {} запросах", type_text, sent.size(), chunks.size());
    // Position in sent of the current chunk's first cluster. This relies on the chunks keeping the
    // order of the measured blocks.
    std::size_t first = 0;
    for (const auto& chunk : chunks) {
      if (!service.is_available()) break;
      std::vector<EnergyCluster*> chunk_clusters;
      std::vector<std::string> blocks;
      for (std::size_t k = 0; k < chunk.size(); ++k) {
        chunk_clusters.push_back(sent[first + k]);
        // Numbers restart at 1 in each chunk, matching the index used by _apply_batch_matches. If
        // 7 clusters split into 4 and 3, sent[4] becomes cluster 1 of the second request.
        blocks.push_back(header(first + k, k + 1));
      }
      // Advanced before the query, so that the continue after a missing answer does not shift the
      // next chunk onto the wrong clusters.
      first += chunk.size();
      PromptValues values = fixed;
      values["clusters_block"] = text::join(blocks, "\n\n");
      ++attempted;
      const auto answer = service.query_json_list(std::string(CLUSTER_STRUCTURE_MATCH.task_id),
                                                  CLUSTER_STRUCTURE_MATCH.format_prompt(values));
      if (!answer) {
        graph_logger()->info("ИИ: нет ответа для {} кластеров — локальный поиск", chunk_clusters.size());
        continue;
      }
      ++succeeded;
      _apply_batch_matches(*answer, chunk_clusters, candidates, matches);
    }
  }
  // No notice appears when no request was sent. With 3 requests and 2 answers the text says that
  // part was done locally; with no answers it reports the local fallback.
  if (attempted) {
    const char* notice = succeeded == attempted ? "Сопоставление структуры кластеров: через модель на сервере"
                         : succeeded            ? "Сопоставление структуры кластеров: через модель на сервере (часть — локально)"
                                                : "Сопоставление структуры кластеров: локально (fallback после попытки ИИ)";
    CalcMessagesCollector::add(CATEGORY_INFO, AI_SOURCE, notice);
  }
  return matches;
}

void add_info_from_structure(const Clusters& clusters, const grid::Structure& structure, const GraphNX& graph,
                             double min_scope, double u_nom_scope, RecognitionAiService* ai_service,
                             const std::set<ClusterType>& exclude_types) {
  if (!ai_service) {
    graph_logger()->debug("Сопоставление кластеров со структурой без ИИ помощника.");
  } else if (!ai_service->is_available()) {
    graph_logger()->info("ИИ помощник недоступен: сопоставление со структурой локально.");
    // From here on a null pointer means local matching, whether no helper was given or it is
    // unavailable.
    ai_service = nullptr;
  }
  std::vector<EnergyCluster*> kept;
  for (const ClusterPtr& cluster : clusters) {
    if (!exclude_types.contains(cluster->get_type(graph))) kept.push_back(cluster.get());
  }
  const ClusterMatches matches =
      ai_service ? _ai_batch_match_clusters(kept, structure, graph, u_nom_scope, *ai_service) : ClusterMatches{};
  // Points are processed before the other types, with the order inside both parts kept. The
  // matches are keyed by pointer, so reordering does not disturb them.
  std::stable_partition(kept.begin(), kept.end(),
                        [&](EnergyCluster* c) { return c->get_type(graph) == ClusterType::Point; });
  for (EnergyCluster* cluster : kept) {
    graph_logger()->info("{}", cluster->text());
    grid::BaseObject* object = nullptr;
    if (const auto match = matches.find(cluster); match != matches.end()) {
      object = match->second;
    } else if (cluster->name_common.empty()) {
      // A nameless cluster gets here only without an accepted AI match; the local search would
      // have no name to look for.
      graph_logger()->warn("Пропуск кластера - имя не определено ни эвристикой, ни ИИ.\n");
      continue;
    } else {
      object = structure.get_best_objects_by_info(selector_of(cluster->get_type(graph)), cluster->name_common,
                                                  cluster->get_u_max(graph), min_scope, u_nom_scope);
    }
    if (!object) {
      graph_logger()->warn("Объект в структуре не найден.\n");
      continue;
    }
    cluster->name_structure = object->name->full_name;
    cluster->name_structure_short = object->name->short_name;
    // A plain pointer to an object obtained from the structure, so the structure has to outlive
    // the clusters.
    cluster->energy_obj = object;
    const auto u_max = cluster->get_u_max(graph);
    graph_logger()->info("Кластер «{}» ({}, {} кВ) → «{}»", cluster->get_name(), cluster_type_text(cluster->get_type(graph)),
                         u_max ? text::float_repr(*u_max) : std::string("None"), object->str());
  }
}

}  // namespace velto::graph
