/*
 * Reads, edits and writes the relationship list of one part, kept in file order and searched from
 * front to back. Pointers handed out by find and of_kind point into that list, so adding or
 * removing an entry may invalidate them.
 */
#include "core/xlsx/relationships.h"

#include <algorithm>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {

Relationships Relationships::parse(std::string_view xml) {
  Relationships out;
  const auto doc = parse_xml(xml, "relationships");
  for (auto node : doc.document_element().children()) {
    if (local_name(node) != "Relationship") continue;
    Relationship r;
    r.id = node.attribute("Id").value();
    r.type = node.attribute("Type").value();
    r.target = node.attribute("Target").value();
    // Only this exact text makes a target external; any other value leaves it a part name to be
    // resolved.
    r.external = std::string_view(node.attribute("TargetMode").value()) == "External";
    out.items_.push_back(std::move(r));
  }
  return out;
}

std::string Relationships::to_xml() const {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<Relationships xmlns=\"";
  out += ns::package_relationships;
  out += "\">";
  for (const auto& r : items_) {
    out += "<Relationship Id=\"";
    append_escaped_attribute(out, r.id);
    out += "\" Type=\"";
    append_escaped_attribute(out, r.type);
    out += "\" Target=\"";
    // An external target may be a URL with "&", which would break the XML unescaped.
    append_escaped_attribute(out, r.target);
    out += '"';
    if (r.external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

// If an id occurs twice, the first entry wins.
const Relationship* Relationships::find(std::string_view id) const {
  for (const auto& r : items_)
    if (r.id == id) return &r;
  return nullptr;
}

std::vector<const Relationship*> Relationships::of_kind(std::string_view kind) const {
  std::vector<const Relationship*> out;
  for (const auto& r : items_)
    if (ns::relationship_kind(r.type) == kind) out.push_back(&r);
  return out;
}

std::string Relationships::add(std::string type, std::string target, bool external) {
  // Counting starts after the number of entries and moves past ids in use: with "rId1" and "rId3"
  // present, "rId3" is tried first and "rId4" is returned.
  int n = static_cast<int>(items_.size()) + 1;
  std::string id;
  do id = "rId" + std::to_string(n++);
  while (find(id));
  items_.push_back({id, std::move(type), std::move(target), external});
  return id;
}

// Removes every entry with this id and does nothing for an unknown one. A later add may hand out
// the same id again, so references to it in the source part should go too.
void Relationships::remove(std::string_view id) {
  std::erase_if(items_, [&](const Relationship& r) { return r.id == id; });
}

}  // namespace velto::xlsx
