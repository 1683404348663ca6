#pragma once
// Reading a DXF file for one picture: the area to show and the entities in it.

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/dxf_document.h"
#include "infrastructure/dxf/dxf_reader.h"

namespace velto::dxf {

class DXFService {
 public:
  // Without an area: the drawing's extents and all its entities; with one: that area and the
  // entities that pass EntityFilter for it. Errors of DXFReader pass through.
  static std::pair<Bounds, EntityList> load_and_filter(const std::filesystem::path& path,
                                                       const std::optional<Bounds>& bounds = std::nullopt,
                                                       std::string_view encoding = DXFReader::kDefaultEncoding);
};

}  // namespace velto::dxf
