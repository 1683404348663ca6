/*
 * Turns a model graph into GEXF text and writes it to a file. A first pass over nodes and edges
 * collects the attribute titles and a common type for each, because the declarations precede the
 * elements in the document. A second pass writes the elements, whose values refer to the
 * declarations by number. Nodes and edges have separate declarations, so both numberings start at
 * 0.
 */
#include "domain/graph/views/gephi.h"

#include <fmt/format.h>
#include <spdlog/logger.h>

#include <map>
#include <pugixml.hpp>
#include <vector>

#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/xlsx/xml_dom.h"
#include "domain/graph/graph_log.h"

namespace velto::graph {
namespace {

enum class AttrType { Boolean, Long, Double, String };

const char* type_name(AttrType type) {
  switch (type) {
    case AttrType::Boolean:
      return "boolean";
    case AttrType::Long:
      return "long";
    case AttrType::Double:
      return "double";
    case AttrType::String:
      return "string";
  }
  return "string";
}

// An empty value has no type. Both passes rely on this result to leave it out, so an attribute
// that is empty everywhere is not declared.
std::optional<AttrType> type_of(const Value& value) {
  if (std::holds_alternative<bool>(value)) return AttrType::Boolean;
  if (std::holds_alternative<std::int64_t>(value)) return AttrType::Long;
  if (std::holds_alternative<double>(value)) return AttrType::Double;
  if (std::holds_alternative<std::string>(value)) return AttrType::String;
  return std::nullopt;
}

// Whole and real numbers together are real; any other mix is text.
AttrType joined(AttrType a, AttrType b) {
  if (a == b) return a;
  const auto numeric = [](AttrType t) { return t == AttrType::Long || t == AttrType::Double; };
  // A whole number and a real one give double, while a boolean and a whole number give string. The
  // order in which values are seen does not affect numeric mixes.
  return numeric(a) && numeric(b) ? AttrType::Double : AttrType::String;
}

std::string value_text(const Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  // The default format gives the shortest text that reads back as the same double, so 0.1 stays
  // "0.1".
  if (const auto* d = std::get_if<double>(&value)) return fmt::format("{}", *d);
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  return {};
}

// Attribute titles in order of first appearance with their ids and types.
class Declarations {
 public:
  // Must see every attribute set before write() or values() is used, since a later value can still
  // widen a type or add a title.
  void see(const Attributes& attrs) {
    for (const auto& [key, value] : attrs) {
      const auto type = type_of(value);
      if (!type) continue;
      const auto found = index_.find(key);
      if (found == index_.end()) {
        // The size before the push is the position the new entry is about to take, so the two
        // containers must be extended together.
        index_.emplace(key, list_.size());
        list_.push_back({key, *type});
      } else {
        list_[found->second].second = joined(list_[found->second].second, *type);
      }
    }
  }
  void write(pugi::xml_node graph_node, const char* kind) const {
    pugi::xml_node attributes = graph_node.append_child("attributes");
    attributes.append_attribute("class") = kind;
    attributes.append_attribute("mode") = "static";
    for (std::size_t i = 0; i < list_.size(); ++i) {
      // The id is the position in the list, the same number that values() finds through index_.
      // pugixml copies the text, so the temporary string may end with the statement.
      pugi::xml_node attribute = attributes.append_child("attribute");
      attribute.append_attribute("id") = std::to_string(i).c_str();
      attribute.append_attribute("title") = list_[i].first.c_str();
      attribute.append_attribute("type") = type_name(list_[i].second);
    }
  }
  void values(pugi::xml_node element, const Attributes& attrs) const {
    pugi::xml_node values = element.append_child("attvalues");
    for (const auto& [key, value] : attrs) {
      // Skips the same empty values as see(), which keeps the lookup below valid: at() throws for
      // a title that was never seen.
      if (!type_of(value)) continue;
      pugi::xml_node attvalue = values.append_child("attvalue");
      attvalue.append_attribute("for") = std::to_string(index_.at(key)).c_str();
      attvalue.append_attribute("value") = value_text(value).c_str();
    }
  }

 private:
  // Maps a title to its position in list_. Entries are never removed or reordered, so the
  // positions remain usable as ids.
  std::map<std::string, std::size_t> index_;
  std::vector<std::pair<std::string, AttrType>> list_;
};

}  // namespace

std::string Gephi::gexf_text(const GraphNX& graph) {
  Declarations node_attrs;
  Declarations edge_attrs;
  // Types are settled over the whole graph first: if one node holds 1 and another 1.5 under the
  // same title, the declaration has to say double for both.
  for (const NodeKey& key : graph.nodes()) node_attrs.see(graph.get_data(key));
  for (const GraphEdge& edge : graph.edges()) edge_attrs.see(edge.attrs);

  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node gexf = document.append_child("gexf");
  gexf.append_attribute("xmlns") = "http://gexf.net/1.2";
  gexf.append_attribute("version") = "1.2";
  pugi::xml_node graph_node = gexf.append_child("graph");
  graph_node.append_attribute("defaultedgetype") = "directed";
  graph_node.append_attribute("mode") = "static";
  node_attrs.write(graph_node, "node");
  edge_attrs.write(graph_node, "edge");

  pugi::xml_node nodes = graph_node.append_child("nodes");
  for (const NodeKey& key : graph.nodes()) {
    const Attributes& attrs = graph.get_data(key);
    pugi::xml_node node = nodes.append_child("node");
    node.append_attribute("id") = key.c_str();
    const auto label = attrs.find(NXAttrsCommon::LABEL);
    // Without a label attribute the node key is shown. The temporary text lives until the end of
    // the full statement, long enough for pugixml to copy it.
    node.append_attribute("label") = label != attrs.end() ? value_text(label->second).c_str() : key.c_str();
    node_attrs.values(node, attrs);
  }
  pugi::xml_node edges = graph_node.append_child("edges");
  for (std::size_t e = 0; e < graph.edge_count(); ++e) {
    const GraphEdge& edge = graph.edges()[e];
    pugi::xml_node element = edges.append_child("edge");
    // The id is the edge's position, so parallel edges between the same two nodes remain distinct.
    element.append_attribute("id") = std::to_string(e).c_str();
    element.append_attribute("source") = edge.from.c_str();
    element.append_attribute("target") = edge.to.c_str();
    edge_attrs.values(element, edge.attrs);
  }
  xlsx::StringXmlWriter writer;
  // The flag suppresses just the declaration pugixml would add by itself; the one appended above
  // is a node of the document and is still written.
  document.save(writer, "  ", pugi::format_default | pugi::format_no_declaration);
  return writer.out;
}

void Gephi::visualize(const GraphNX& graph, const std::filesystem::path& path_save) const {
  // Attribute values of the model graph are plain values, so the check for tuples of other graph
  // libraries has nothing to report here.
  fs::write_file_atomically(path_save, gexf_text(graph));
  graph_logger()->info("Создан файл: {}", text::path_text(path_save));
}

}  // namespace velto::graph
