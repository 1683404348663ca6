/*
 * Looks up layers and line types by upper-case name; the pointers returned point into the
 * document's own tables, and null means no such entry.
 */
#include "infrastructure/dxf/dxf_document.h"

#include "core/text/case.h"

namespace velto::dxf {

// Writers and readers of both tables must go through this key, or lookups miss.
std::string table_key(std::string_view name) { return text::to_upper(name); }

const DxfLayer* DxfDocument::layer(std::string_view name) const {
  const auto it = layers.find(table_key(name));
  return it == layers.end() ? nullptr : &it->second;
}

const std::vector<double>* DxfDocument::linetype(std::string_view name) const {
  const auto it = linetypes.find(table_key(name));
  return it == linetypes.end() ? nullptr : &it->second;
}

}  // namespace velto::dxf
