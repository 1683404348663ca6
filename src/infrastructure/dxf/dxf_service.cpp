#include "infrastructure/dxf/dxf_service.h"

#include "infrastructure/dxf/entity_filter.h"

namespace velto::dxf {

std::pair<Bounds, EntityList> DXFService::load_and_filter(const std::filesystem::path& path,
                                                          const std::optional<Bounds>& bounds,
                                                          std::string_view encoding) {
  const auto document = DXFReader::read(path, encoding);
  EntityList all = DXFReader::get_all_entities(document);
  if (!bounds) return {DXFReader::calculate_bounds(*document), std::move(all)};
  EntityFilter filter(*bounds);
  return {*bounds, filter.filter_entities(all)};
}

}  // namespace velto::dxf
