/*
 * Joins reading, filtering and text measuring into one result, an area paired with the entities
 * for it. Both loading methods read the file first; load_for_picture then hands the list to
 * picture_entities, which works on entities already in memory.
 */
#include "infrastructure/dxf/dxf_service.h"

#include "infrastructure/dxf/entity_filter.h"

namespace velto::dxf {

std::pair<Bounds, EntityList> DXFService::load_and_filter(const std::filesystem::path& path,
                                                          const std::optional<Bounds>& bounds,
                                                          std::string_view encoding) {
  const auto document = DXFReader::read(path, encoding);
  EntityList all = DXFReader::get_all_entities(document);
  // Extents are computed only when no area is given, so a drawing without any raises ValueError
  // here but not when the caller names an area.
  if (!bounds) return {DXFReader::calculate_bounds(*document), std::move(all)};
  EntityFilter filter(*bounds);
  return {*bounds, filter.filter_entities(all)};
}

std::pair<Bounds, EntityList> DXFService::load_for_picture(const std::filesystem::path& path,
                                                           const std::optional<Bounds>& bounds, const TextSize& size,
                                                           std::string_view encoding) {
  return picture_entities(DXFReader::get_all_entities(DXFReader::read(path, encoding)), bounds, size);
}

std::pair<Bounds, EntityList> DXFService::picture_entities(const EntityList& all, const std::optional<Bounds>& bounds,
                                                           const TextSize& size) {
  if (!bounds) return {take_in_texts(DXFReader::calculate_bounds(*all.document), all, size), all};
  // The filter judges a text by its insertion point alone, so the area must reach nearby anchors
  // before filtering.
  const Bounds grown = take_in_nearby_texts(*bounds, all, size);
  EntityFilter filter(grown);
  EntityList kept = filter.filter_entities(all);
  return {take_in_texts(grown, kept, size), std::move(kept)};
}

}  // namespace velto::dxf
