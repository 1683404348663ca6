/*
 * Runs two batched questions to the AI helper over clusters and puts the answers back where they
 * belong. Both steps first collect the items worth asking about, then give run_ai_batches one
 * callback that words an item and one that reads the answer for a chunk. Answers refer to items by
 * their number within the chunk, which is mapped back through the chunk to the item list. Entries
 * that cannot be matched are skipped, so the affected clusters keep their local result.
 */
#include "domain/graph/cluster_ai_steps.h"

#include <charconv>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/graph/ai_batches.h"
#include "domain/graph/graph_log.h"
#include "infrastructure/ai_proxy/tasks_ai.h"

namespace velto::graph {

void ai_batch_line_names(const Clusters& lines, const GraphNX& graph, RecognitionAiService& service) {
  std::vector<EnergyCluster*> items;
  std::vector<std::string> lines_text;
  for (const ClusterPtr& cluster : lines) {
    std::string text = node_lines(cluster->get_node_names(graph));
    // A cluster without node text is left out of both lists together, which keeps items and
    // lines_text aligned by position.
    if (text.empty()) continue;
    items.push_back(cluster.get());
    lines_text.push_back(std::move(text));
  }
  const AiBatch batch{CLUSTER_LINE_NAME, "lines_block", "Сопоставление имён ЛЭП: через модель на сервере",
                      "Сопоставление имён ЛЭП: локально (fallback после попытки ИИ)"};
  run_ai_batches(
      service, batch, items.size(),
      [&](std::size_t item, std::size_t number) { return fmt::format("ЛЭП {}:\n{}", number, lines_text[item]); },
      [&](const std::vector<std::size_t>& chunk, const nlohmann::json& answer) {
        for (const auto& entry : answer) {
          const auto index = index_in_chunk(entry, "line_index", chunk.size());
          if (!index) continue;
          const std::string name = trimmed_text(entry, "name");
          // The number in the answer counts from 1 within the chunk, and the chunk holds positions
          // in items. For the chunk {10, 11, 12}, line_index 2 reads chunk[1] = 11 and names
          // items[11]. An empty name leaves name_common as it was.
          if (!name.empty()) items[chunk[*index - 1]]->name_common = name;
        }
      });
}

namespace {

struct NaItem {
  EnergyClusterTkz* cluster;
  double voltage;
  std::vector<EnergyClusterTkz::NodeRecord> records;
};

// Reads a whole number whether the answer gives it as 3, 3.0 or " 3 ". A fraction such as 3.5 and
// text with a tail such as "3a" give nothing, because from_chars must consume the whole string.
std::optional<long long> read_whole_text(const nlohmann::json& value) {
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (v == static_cast<double>(static_cast<long long>(v))) return static_cast<long long>(v);
    return std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  const std::string text(text::strip(value.get<std::string>()));
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

// Node keys are compared as text, so 1201, 1201.0 and "1201" must all come out as "1201".
std::string json_text(const nlohmann::json& value) {
  if (value.is_string()) return std::string(text::strip(value.get<std::string>()));
  if (value.is_number_float()) {
    const double v = value.get<double>();
    if (v == static_cast<double>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
  }
  return std::string(text::strip(value.dump()));
}

// The record the entry names by "ny", or else by "index" as a node number, then as a position.
std::optional<NodeKey> resolve(const nlohmann::json& entry, const NaItem& item) {
  // A ny that is given but unknown ends the search: index is not tried, since the entry has
  // already named a different node.
  const auto ny = entry.find("ny");
  if (ny != entry.end() && !ny->is_null()) {
    const std::string wanted = json_text(*ny);
    for (const auto& record : item.records) {
      if (record.ny == wanted) return record.ny;
    }
    graph_logger()->warn("ИИ: узел ny={} не среди кандидатов объекта «{}»", wanted, item.cluster->get_name());
    return std::nullopt;
  }
  const auto index = entry.find("index");
  if (index == entry.end() || index->is_null()) return std::nullopt;
  const auto number = read_whole_text(*index);
  if (!number) {
    graph_logger()->warn("ИИ: нечитаемый index {} для объекта «{}»", index->dump(), item.cluster->get_name());
    return std::nullopt;
  }
  // Node numbers go before positions. With the candidates 501 and 502, index 502 matches a node at
  // once, while index 2 matches none and is then taken as the second position, again node 502.
  for (const auto& record : item.records) {
    if (record.ny == std::to_string(*number)) return record.ny;
  }
  if (*number >= 1 && static_cast<std::size_t>(*number) <= item.records.size()) return item.records[*number - 1].ny;
  graph_logger()->warn("ИИ: index {} не указывает кандидата объекта «{}»", *number, item.cluster->get_name());
  return std::nullopt;
}

}  // namespace

NodeChoices ai_batch_node_for_na(const Clusters& clusters, const GraphNX& graph, RecognitionAiService& service,
                                 double min_u) {
  std::vector<NaItem> items;
  for (const ClusterPtr& cluster : clusters) {
    auto* tkz = dynamic_cast<EnergyClusterTkz*>(cluster.get());
    if (!tkz || tkz->get_name().empty() || tkz->get_type(graph) == ClusterType::PowerLine) continue;
    // A lone node with several branches in the graph is not put to the helper.
    if (tkz->nodes.size() == 1 && graph.degree(tkz->nodes.front()) > 1) continue;
    for (auto& [voltage, records] : tkz->records_for_na(graph, min_u)) {
      // One candidate leaves nothing to choose, so a voltage class is asked about from two records
      // up. A cluster can therefore yield several items, one for each such class.
      if (records.size() >= 2) items.push_back({tkz, voltage, std::move(records)});
    }
  }
  NodeChoices choices;
  // Returning here avoids a call to the service when there is nothing to ask.
  if (items.empty()) return choices;
  const AiBatch batch{CLUSTER_NODE_FOR_NA, "objects_block", "Сопоставление узлов для NA: через модель на сервере",
                      "Сопоставление узлов для NA: локально (fallback после попытки ИИ)"};
  run_ai_batches(
      service, batch, items.size(),
      [&](std::size_t i, std::size_t number) {
        const NaItem& item = items[i];
        std::string block = fmt::format("Объект {} \"{}\" (u_nom={} кВ):", number, item.cluster->get_name(),
                                        text::float_repr(item.voltage));
        for (std::size_t k = 0; k < item.records.size(); ++k) {
          block += fmt::format("\n  {}. ny={} name={}", k + 1, item.records[k].ny, item.records[k].name);
        }
        return block;
      },
      [&](const std::vector<std::size_t>& chunk, const nlohmann::json& answer) {
        for (const auto& entry : answer) {
          const auto index = index_in_chunk(entry, "object_index", chunk.size());
          if (!index) continue;
          const NaItem& item = items[chunk[*index - 1]];
          // The key pairs the cluster with the voltage exactly as records_for_na gave it, so a
          // lookup has to use the same value. If two entries name the same object, the later one
          // replaces the earlier.
          if (const auto node = resolve(entry, item)) choices[{item.cluster->cluster_id, item.voltage}] = *node;
        }
      });
  return choices;
}

}  // namespace velto::graph
