#pragma once
// pugixml helpers for the small parts of a workbook (workbook, styles, relationships, tables):
// parsing with the safe options and element access by local name, whatever namespace prefix
// the producing program used.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace velto::xlsx {

// pugixml output collected in a string.
struct StringXmlWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override;
};

// Parses a part; throws FormatError naming `what` when the XML is broken. No document type is
// processed and no entity beyond the predefined ones is expanded.
pugi::xml_document parse_xml(std::string_view xml, std::string_view what);
// The same into an existing document (which must not move afterwards while its nodes are held).
void load_xml(pugi::xml_document& doc, std::string_view xml, std::string_view what);
// The document as text, with the XML declaration and without added indentation.
std::string to_xml(const pugi::xml_document& doc);
// One element (with its descendants) as text.
std::string node_to_xml(const pugi::xml_node& node);

// Name of a node without its prefix.
std::string_view local_name(const pugi::xml_node& node);
// Namespace prefix of an element with the colon ("x:"), or "".
std::string prefix_of(const pugi::xml_node& node);
// First child element with that local name.
pugi::xml_node child(const pugi::xml_node& parent, std::string_view local);
// Attribute by local name (so "r:id" is found whatever prefix the relationships namespace has).
pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view local);
// The attribute's text as an unsigned number, or `fallback`.
unsigned attribute_uint(const pugi::xml_node& node, std::string_view local, unsigned fallback = 0);
// The attribute's text as a number (read the same whatever the system locale), or `fallback`.
double attribute_double(const pugi::xml_node& node, std::string_view local, double fallback = 0.0);
// XML boolean ("1", "true") of an attribute, or `fallback` when it is absent.
bool attribute_bool(const pugi::xml_node& node, std::string_view local, bool fallback = false);
// Sets an attribute, adding it when absent.
void set_attribute(pugi::xml_node node, const char* name, std::string_view value);

}  // namespace velto::xlsx
