/*
 * Loads workbook parts into pugixml documents, reads and changes them by local name, and turns
 * them back into text. Parsing goes through load_xml, which turns a parser failure into a
 * FormatError naming the part. The lookups return an empty node or attribute when nothing matches,
 * and pugixml accepts those in further calls, so lookups can be chained without checks between
 * them. The typed readers build on attribute() and fall back to a given value.
 */
#include "core/xlsx/xml_dom.h"

#include <charconv>
#include <sstream>

#include "core/text/number_parse.h"
#include "core/xlsx/xlsx_error.h"

namespace velto::xlsx {

pugi::xml_document parse_xml(std::string_view xml, std::string_view what) {
  pugi::xml_document doc;
  load_xml(doc, xml, what);
  return doc;
}

// The whitespace option keeps text made only of spaces when it is the sole content of an element,
// as in <t> </t>, which default parsing would drop.
void load_xml(pugi::xml_document& doc, std::string_view xml, std::string_view what) {
  // parse_doctype is left out: a document type is skipped, never interpreted.
  const unsigned options = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_doctype;
  // load_buffer works on its own copy, so the source text need not outlive the call.
  const auto result = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
  if (!result) throw FormatError("Повреждённая часть книги (" + std::string(what) + "): " + result.description());
  if (!doc.document_element()) throw FormatError("Пустая часть книги (" + std::string(what) + ")");
}

void StringXmlWriter::write(const void* data, size_t size) { out.append(static_cast<const char*>(data), size); }

std::string to_xml(const pugi::xml_document& doc) {
  StringXmlWriter writer;
  writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
  // Only the root element is printed, since the declaration is already in the output.
  doc.document_element().print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.out);
}

std::string node_to_xml(const pugi::xml_node& node) {
  StringXmlWriter writer;
  node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.out);
}

// The result points into the node's own name, so it is valid only while the document lives and the
// node is not renamed.
std::string_view local_name(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string prefix_of(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string{} : std::string(name.substr(0, colon + 1));
}

pugi::xml_node child(const pugi::xml_node& parent, std::string_view local) {
  for (auto node : parent.children())
    if (node.type() == pugi::node_element && local_name(node) == local) return node;
  return {};
}

pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view local) {
  for (auto a : node.attributes()) {
    std::string_view name = a.name();
    const auto colon = name.find(':');
    // A prefixed name matches by the part after the colon, except for namespace declarations:
    // xmlns:r must not be found as "r".
    if (colon == std::string_view::npos) {
      if (name == local) return a;
    } else if (name.substr(colon + 1) == local && name.substr(0, colon) != "xmlns") {
      return a;
    }
  }
  return {};
}

double attribute_double(const pugi::xml_node& node, std::string_view local, double fallback) {
  const auto a = attribute(node, local);
  if (!a) return fallback;
  // Text that is not a number gives the fallback, just as a missing attribute does.
  return text::try_parse_double(a.value()).value_or(fallback);
}

unsigned attribute_uint(const pugi::xml_node& node, std::string_view local, unsigned fallback) {
  const auto a = attribute(node, local);
  if (!a) return fallback;
  std::string_view text = a.value();
  unsigned value = 0;
  // Reading stops at the first character that is not a digit, so "12pt" gives 12; "-1", empty text
  // and values too large give the fallback.
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} ? value : fallback;
}

bool attribute_bool(const pugi::xml_node& node, std::string_view local, bool fallback) {
  const auto a = attribute(node, local);
  if (!a) return fallback;
  std::string_view text = a.value();
  // An attribute that is present with other text is false; the fallback covers only its absence.
  return text == "1" || text == "true";
}

void set_attribute(pugi::xml_node node, const char* name, std::string_view value) {
  // Looks for the full name, prefix included, unlike attribute().
  auto a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  // pugixml needs a terminated string, which a string_view does not promise, hence the copy.
  a.set_value(std::string(value).c_str());
}

}  // namespace velto::xlsx
