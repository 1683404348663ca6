/*
 * Works out what a cluster is and how it is called from the nodes and branches of the model graph.
 * The type is decided first, because the name depends on it: a line takes the longest substring
 * common to its node names, a point the word its nodes use most. Type, name and the cluster's own
 * graph are kept after the first request, so nodes and edges must be complete before then. The Tkz
 * kind builds on this to rank nodes by voltage class and pick a main one in each.
 */
#include "domain/graph/energy_cluster.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "core/error/error.h"
#include "core/table/string_matching.h"
#include "core/text/case.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "domain/graph/graph_log.h"
#include "domain/grid/common_substring.h"
#include "domain/grid/line_wires.h"
#include "vocabulary/grid/grid_kinds.h"

namespace velto::graph {

using namespace text;

std::string_view cluster_type_text(ClusterType type) {
  return type == ClusterType::PowerLine ? grid::NameObjectNetwork::PowerLine : grid::OtherNameObjectNetwork::Point;
}

// Words that tell the kind of an object and not its name. Candidates are lower-cased before the
// lookup, so new entries must be in lower case.
const std::set<std::string, std::less<>>& NOT_WORDS_IN_NAME() {
  static const std::set<std::string, std::less<>> words{
      "вн", "гт", "кв", "нн", "пт", "сн", "сш", "тг", "пт1", "прм", "ткз", "пп", "пс", "подстанция",
      "аэс", "гэс", "тэц", "грэс", "мгэс", "электростанция", "вл", "кл", "квл", "лэп"};
  return words;
}

// Keeps Latin and Cyrillic letters and drops digits, spaces and signs, so "Т-1" comes out as a
// single letter.
std::u32string plain_letters(std::string_view text) {
  std::u32string letters;
  for (const char32_t c : decode_utf8(text)) {
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'а' && c <= U'я') || (c >= U'А' && c <= U'Я')) {
      letters.push_back(c);
    }
  }
  return letters;
}

// The first part creates the new cluster through its virtual make, so the result is of the same
// kind as the parts. Ids are joined in the order given: parts "3" and "7" give "3+7". Type and
// name are not taken over from the parts, since the joined object may differ from them.
std::shared_ptr<EnergyCluster> EnergyCluster::merge_clusters(const std::vector<EnergyCluster*>& parts) {
  if (parts.empty()) throw ValueError("Нет кластеров для объединения.");
  std::vector<NodeKey> nodes;
  std::vector<std::string> ids;
  for (const EnergyCluster* part : parts) {
    nodes.insert(nodes.end(), part->nodes.begin(), part->nodes.end());
    ids.push_back(part->cluster_id);
  }
  auto merged = parts.front()->make(join(ids, "+"), std::move(nodes));
  for (const EnergyCluster* part : parts) {
    for (const EdgeKey& edge : part->edges) merged->edges.insert(edge);
  }
  for (const EnergyCluster* part : parts) {
    for (EnergyCluster* next : part->adjacent_clusters) {
      // A neighbour that is itself one of the parts is now inside the cluster and must not be
      // listed next to it.
      if (std::find(parts.begin(), parts.end(), next) == parts.end()) merged->adjacent_clusters.insert(next);
    }
  }
  return merged;
}

// Built on first use and then returned as it is, so edges added later show up only after a call
// with rebuild set. A rebuild destroys the previous graph, and references to it with it. Nodes get
// no attributes here, and edges carry only np.
const GraphNX& EnergyCluster::get_graph_cluster(bool rebuild) {
  if (graph && !rebuild) return *graph;
  graph = std::make_unique<GraphNX>();
  for (const NodeKey& key : nodes) graph->add_node(key, std::nullopt, {});
  for (const EdgeKey& edge : edges) graph->add_edge(edge.ip, edge.iq, {{"np", Value(edge.np)}});
  return *graph;
}

// Gives one entry per node in node order: dname if it is filled in, otherwise name, otherwise an
// empty string.
std::vector<std::string> EnergyCluster::get_node_names(const GraphNX& graph) const {
  std::vector<std::string> names;
  names.reserve(nodes.size());
  for (const NodeKey& key : nodes) {
    const Attributes& attrs = graph.get_data(key);
    const auto dname = attrs.find("dname");
    if (dname != attrs.end() && !is_empty(dname->second) && !as_text(dname->second).empty()) {
      names.push_back(as_text(dname->second));
      continue;
    }
    const auto name = attrs.find("name");
    names.push_back(name == attrs.end() ? std::string() : as_text(name->second));
  }
  return names;
}

// The answer is kept for good, so a first call made before the edges are filled in would fix the
// type of an incomplete cluster. Throws if there are no nodes.
ClusterType EnergyCluster::get_type(const GraphNX& graph) {
  if (type_) return *type_;
  if (nodes.empty()) throw ValueError("Кластер " + cluster_id + " не содержит узлов.");
  if (nodes.size() == 1) {
    const Attributes& attrs = graph.get_data(nodes.front());
    static constexpr std::array<const char*, 5> kLoadFields{"pn", "qn", "pg", "qg", "bsh"};
    const bool loaded = std::any_of(kLoadFields.begin(), kLoadFields.end(),
                                    [&](const char* field) { return number_attr(attrs, field) != 0; });
    // A dead end is a point; a node passed through (or standing alone) belongs to a line.
    type_ = loaded || graph.degree(nodes.front()) == 1 ? ClusterType::Point : ClusterType::PowerLine;
    return *type_;
  }
  // A cluster of several nodes is a line only if the branch types found are exactly the line type.
  // One branch of another type makes it a point, and so does having no typed branches at all;
  // branches without a tip are passed over.
  std::set<double> tips;
  for (const EdgeKey& key : edges) {
    const auto edge = graph.find_edge(key);
    if (!edge) continue;
    const auto& attrs = graph.edges()[*edge].attrs;
    const auto tip = attrs.find("tip");
    if (tip != attrs.end() && !is_empty(tip->second)) tips.insert(as_double(tip->second));
  }
  type_ = tips == std::set<double>{static_cast<double>(grid::BranchType::LINE)} ? ClusterType::PowerLine
                                                                                 : ClusterType::Point;
  return *type_;
}

std::set<double> EnergyCluster::get_u_nom(const GraphNX& graph) const {
  std::set<double> voltages;
  for (const NodeKey& key : nodes) {
    const Attributes& attrs = graph.get_data(key);
    const auto uhom = attrs.find("uhom");
    if (uhom != attrs.end() && !is_empty(uhom->second)) voltages.insert(as_double(uhom->second));
  }
  return voltages;
}

std::optional<double> EnergyCluster::get_u_max(const GraphNX& graph) const {
  const auto voltages = get_u_nom(graph);
  if (voltages.empty()) return std::nullopt;
  // The set is sorted, so its last element is the highest voltage.
  return *voltages.rbegin();
}

namespace {

bool is_separator(char32_t c) { return c == U' ' || c == U':' || c == U'?' || c == U',' || c == U'!' || c == U'_'; }

std::vector<std::string> name_words(std::string_view name) {
  std::vector<std::string> words;
  std::u32string word;
  // Empty words are dropped, so several separators in a row leave no gaps in the list.
  const auto flush = [&] {
    if (!word.empty()) words.push_back(encode_utf8(word));
    word.clear();
  };
  for (const char32_t c : decode_utf8(name)) {
    if (is_separator(c)) {
      flush();
    } else {
      word.push_back(c);
    }
  }
  // The last word has no separator after it and would be lost without this.
  flush();
  return words;
}

// Hyphens are ignored, so "110-35" counts as a number; a word of hyphens alone does not.
bool digits_only(std::string_view word) {
  const std::string bare = replace(word, "-", "");
  return !bare.empty() && std::all_of(bare.begin(), bare.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The word met most often, then the longest, then the first met.
std::string point_name(const std::vector<std::string>& names) {
  // A list and not a map, because a full tie goes to the word met first. For "ПС Заря 110" and
  // "Заря 1 СШ" the short words and the number drop out, and "заря" wins with a count of 2.
  std::vector<std::pair<std::string, int>> counts;
  for (const std::string& name : names) {
    const std::string_view trimmed = strip(name);
    if (trimmed.empty()) continue;
    for (const std::string& raw : name_words(trimmed)) {
      if (utf8_length(raw) < 3) continue;
      const std::string word = to_lower(raw);
      if (NOT_WORDS_IN_NAME().contains(word) || digits_only(word)) continue;
      const auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == word; });
      if (found == counts.end()) {
        counts.emplace_back(word, 1);
      } else {
        ++found->second;
      }
    }
  }
  const std::pair<std::string, int>* best = nullptr;
  for (const auto& candidate : counts) {
    if (!best || candidate.second > best->second ||
        (candidate.second == best->second && utf8_length(candidate.first) > utf8_length(best->first))) {
      best = &candidate;
    }
  }
  return best ? best->first : std::string();
}

}  // namespace

// An empty result is not remembered as final: the next call tries again.
const std::string& EnergyCluster::get_common_name_patterns(const GraphNX& graph) {
  if (!name_common.empty()) return name_common;
  const auto names = get_node_names(graph);
  if (get_type(graph) == ClusterType::PowerLine) {
    name_common = grid::find_longest_common_substring(names);
  } else {
    name_common = point_name(names);
  }
  return name_common;
}

// Replaces any earlier manager, so pointers to the old one stop being valid.
void EnergyCluster::create_manager_element_cluster(const GraphNX& graph) {
  manager_element_cluster = std::make_unique<ManagerElementCluster>(*this, graph);
}

std::string EnergyCluster::text() const {
  return fmt::format("Кластер {} [{}] ветвей: {}, узлов: {} ({})", get_name(), cluster_id, edges.size(), nodes.size(),
                     join(nodes, ", "));
}

std::string EnergyCluster::get_info(const GraphNX& graph) {
  if (!manager_element_cluster) create_manager_element_cluster(graph);
  return fmt::format("{}, тип: {}\n{}", text(), cluster_type_text(get_type(graph)),
                     manager_element_cluster->get_info(true));
}

// Lets the base class create a cluster of the right kind without knowing which one it is.
std::shared_ptr<EnergyCluster> EnergyClusterRg2::make(std::string id, std::vector<NodeKey> nodes) const {
  return std::make_shared<EnergyClusterRg2>(std::move(id), std::move(nodes));
}

// Both sides must be lines; a line next to a point stays separate.
bool EnergyClusterRg2::belongs_to_one_line(EnergyCluster& a, EnergyCluster& b, const GraphNX& graph) {
  return a.get_type(graph) == ClusterType::PowerLine && b.get_type(graph) == ClusterType::PowerLine;
}

std::shared_ptr<EnergyCluster> EnergyClusterTkz::make(std::string id, std::vector<NodeKey> nodes) const {
  return std::make_shared<EnergyClusterTkz>(std::move(id), std::move(nodes));
}

// Lower is better. A name without the cluster's common name gets 2.0; otherwise the rating starts
// at 1.0 and falls by 0.1 for "сш" and by 0.05 for "сек", so a name with both gets 0.85.
double EnergyClusterTkz::get_rating_node_for_na(std::string_view node_name) const {
  const std::string name = to_lower(node_name);
  if (name.find(to_lower(name_common)) == std::string::npos) return 2.0;
  double rating = 1.0;
  if (name.find("сш") != std::string::npos) rating -= 0.1;
  if (name.find("сек") != std::string::npos) rating -= 0.05;
  return rating;
}

// Returns the reason for the log, or an empty string if the cluster may have a main node. The last
// check concerns a single node with several branches, which can be a point because of its load.
std::string EnergyClusterTkz::refusal_for_na(const GraphNX& graph) {
  if (get_name().empty()) return "нет имени";
  if (nodes.size() == 1 && plain_letters(get_name()).size() == 1) return "имя из одной буквы";
  if (get_type(graph) == ClusterType::PowerLine) return "кластер ЛЭП";
  if (nodes.size() == 1 && graph.degree(nodes.front()) > 1) return "один узел с несколькими ветвями";
  return {};
}

// Groups usable nodes by nominal voltage, with classes in the order they are first met. Nodes
// below min_u, with sta equal to 1, without a name or in the middle of a transformer are left out.
std::vector<std::pair<double, std::vector<EnergyClusterTkz::NodeRecord>>> EnergyClusterTkz::records_for_na(
    const GraphNX& graph, double min_u) {
  if (!manager_element_cluster) create_manager_element_cluster(graph);
  const auto middles = manager_element_cluster->get_trans_middle_nodes();
  std::vector<std::pair<double, std::vector<NodeRecord>>> classes;
  for (const NodeKey& key : nodes) {
    const Attributes& attrs = graph.get_data(key);
    const double uhom = number_attr(attrs, "uhom");
    const auto name_it = attrs.find("name");
    const std::string name = name_it == attrs.end() ? std::string() : as_text(name_it->second);
    if (uhom < min_u || number_attr(attrs, "sta") == 1 || strip(name).empty()) continue;
    if (std::find(middles.begin(), middles.end(), key) != middles.end()) continue;
    auto found = std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return c.first == uhom; });
    // A class is created only together with its first record, so no class is empty and the caller
    // may take the front one.
    if (found == classes.end()) found = classes.insert(classes.end(), {uhom, {}});
    found->second.push_back({key, name, get_rating_node_for_na(name), calculate_similarity_string(name_common, name)});
  }
  for (auto& [u, records] : classes) {
    // Best candidate first: lower rating, then greater similarity to the common name, then name
    // order, so that the choice does not hang on node order unless all three are equal.
    std::stable_sort(records.begin(), records.end(), [](const NodeRecord& a, const NodeRecord& b) {
      if (a.rating != b.rating) return a.rating < b.rating;
      if (a.similarity != b.similarity) return a.similarity > b.similarity;
      return a.name < b.name;
    });
  }
  return classes;
}

// Main nodes go under number_na and the rest under number_na + 1. With number_na 1, class 110
// ranked {5, 8} and class 220 holding {9}, the result is 1: {5, 9} and 2: {8}. Both keys are
// present even when their lists are empty; a refused cluster gives no result at all.
std::optional<std::map<int, std::vector<NodeKey>>> EnergyClusterTkz::get_node_for_na(const GraphNX& graph,
                                                                                   double min_u, int number_na,
                                                                                   const NodeChoices* ai_choices) {
  const std::string refusal = refusal_for_na(graph);
  if (!refusal.empty()) {
    graph_logger()->debug("{}: главный узел не выбирается ({})", text(), refusal);
    return std::nullopt;
  }
  std::map<int, std::vector<NodeKey>> result{{number_na, {}}, {number_na + 1, {}}};
  for (const auto& [u, records] : records_for_na(graph, min_u)) {
    // The best-ranked node stands unless the helper chose another for this cluster and voltage.
    NodeKey main = records.front().ny;
    if (ai_choices) {
      const auto chosen = ai_choices->find({cluster_id, u});
      if (chosen != ai_choices->end()) main = chosen->second;
    }
    result[number_na].push_back(main);
    for (const NodeRecord& record : records) {
      if (record.ny != main) result[number_na + 1].push_back(record.ny);
    }
  }
  return result;
}

}  // namespace velto::graph
