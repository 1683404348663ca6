/*
 * Reads and writes the content type table and looks up or changes its entries. Both lists are
 * plain vectors searched from the front, so entries keep their order from parse to to_xml. The
 * lookup and override methods take part names without a leading slash, add it themselves, and
 * compare without regard to ASCII case.
 */
#include "core/xlsx/content_types.h"

#include <algorithm>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Package part names are absolute: "xl/workbook.xml" is listed as "/xl/workbook.xml".
std::string slash_name(std::string_view part) { return "/" + std::string(part); }

}  // namespace

ContentTypes ContentTypes::parse(std::string_view xml) {
  ContentTypes out;
  const auto doc = parse_xml(xml, "[Content_Types].xml");
  for (auto node : doc.document_element().children()) {
    // Matching the local name accepts any namespace prefix; other elements are dropped and so do
    // not return in to_xml.
    const auto name = local_name(node);
    if (name == "Default")
      out.defaults_.emplace_back(ascii_lower(node.attribute("Extension").value()), node.attribute("ContentType").value());
    else if (name == "Override")
      out.overrides_.emplace_back(node.attribute("PartName").value(), node.attribute("ContentType").value());
  }
  return out;
}

std::string ContentTypes::to_xml() const {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<Types xmlns=\"";
  out += ns::content_types;
  out += "\">";
  for (const auto& [ext, type] : defaults_) {
    out += "<Default Extension=\"";
    append_escaped_attribute(out, ext);
    out += "\" ContentType=\"";
    append_escaped_attribute(out, type);
    out += "\"/>";
  }
  for (const auto& [part, type] : overrides_) {
    out += "<Override PartName=\"";
    append_escaped_attribute(out, part);
    out += "\" ContentType=\"";
    append_escaped_attribute(out, type);
    out += "\"/>";
  }
  out += "</Types>";
  return out;
}

std::string ContentTypes::type_of(std::string_view part) const {
  const auto wanted = ascii_lower(slash_name(part));
  // An override for the exact part wins over the default for its extension.
  for (const auto& [name, type] : overrides_)
    if (ascii_lower(name) == wanted) return type;
  const auto ext = extension_of(part);
  for (const auto& [e, type] : defaults_)
    if (e == ext) return type;
  return {};
}

void ContentTypes::set_override(std::string_view part, std::string_view type) {
  const auto wanted = ascii_lower(slash_name(part));
  for (auto& [name, t] : overrides_) {
    if (ascii_lower(name) == wanted) {
      // Changing the entry in place avoids a second override for the part and keeps its position
      // in the list.
      t = type;
      return;
    }
  }
  overrides_.emplace_back(slash_name(part), std::string(type));
}

void ContentTypes::remove_override(std::string_view part) {
  const auto wanted = ascii_lower(slash_name(part));
  std::erase_if(overrides_, [&](const auto& entry) { return ascii_lower(entry.first) == wanted; });
}

void ContentTypes::ensure_default(std::string_view extension, std::string_view type) {
  const auto ext = ascii_lower(extension);
  // An existing default stays as it is, even with another type.
  for (const auto& entry : defaults_)
    if (entry.first == ext) return;
  defaults_.emplace_back(ext, std::string(type));
}

}  // namespace velto::xlsx
