#pragma once
// Reading a DXF file for one picture: the area to show and the entities in it.

#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/dxf_document.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/dxf/text_extent.h"

namespace velto::dxf {

class DXFService {
 public:
  // Without an area: the drawing's extents and all its entities; with one: that area and the
  // entities that pass EntityFilter for it. Errors of DXFReader pass through.
  static std::pair<Bounds, EntityList> load_and_filter(const std::filesystem::path& path,
                                                       const std::optional<Bounds>& bounds = std::nullopt,
                                                       std::string_view encoding = DXFReader::kDefaultEncoding);

  // As load_and_filter, with the area grown so that texts at its edge are drawn whole: the texts
  // anchored near the area are taken in, then the entities of the grown area are kept, and the area
  // grows once more to hold the texts kept. Texts count at the size they are drawn.
  static std::pair<Bounds, EntityList> load_for_picture(const std::filesystem::path& path,
                                                        const std::optional<Bounds>& bounds, const TextSize& size = {},
                                                        std::string_view encoding = DXFReader::kDefaultEncoding);
  // The same over entities already read.
  static std::pair<Bounds, EntityList> picture_entities(const EntityList& all, const std::optional<Bounds>& bounds,
                                                        const TextSize& size);
};

}  // namespace velto::dxf
