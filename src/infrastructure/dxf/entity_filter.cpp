/*
 * Selects the entities worth drawing for one area and counts them by type. filter_entities asks
 * passes about each entity, collects pointers to those accepted, then logs the counters it has
 * just filled. The counters belong to the filter object, so each call overwrites the result of the
 * one before.
 */
#include "infrastructure/dxf/entity_filter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log/log.h"

namespace velto::dxf {
namespace {

auto entity_filter_logger() {
  static auto log = log::get("velto.infrastructure.dxf.entity_filter");
  return log;
}

}  // namespace

bool EntityFilter::passes(const DxfEntity& e) const {
  const std::string& type = e.type;
  if (type == "LINE") return bounds_.intersects_line(e.start.x, e.start.y, e.end.x, e.end.y);
  if (type == "CIRCLE" || type == "ARC") {
    if (bounds_.contains_point(e.center.x, e.center.y)) return true;
    const double r = std::abs(e.radius);
    // Compares the bounding square, which may let through a circle that misses the area: centre
    // (0, 0) with radius 10 passes for an area from (8, 8) to (20, 20), though that corner is
    // about 11.3 away. Arcs count as full circles.
    return !(e.center.x + r < bounds_.xmin() || e.center.x - r > bounds_.xmax() || e.center.y + r < bounds_.ymin() ||
             e.center.y - r > bounds_.ymax());
  }
  if (type == "TEXT" || type == "MTEXT") return bounds_.contains_point(e.insert.x, e.insert.y);
  if (type == "LWPOLYLINE" || type == "POLYLINE")
    return std::any_of(e.points.begin(), e.points.end(),
                       [&](const DxfPoint& p) { return bounds_.contains_point(p.x, p.y); });
  VLOG_DEBUG(entity_filter_logger(), "Неизвестный тип сущности: {}, включен в фильтр", type);
  return true;
}

EntityList EntityFilter::filter_entities(const EntityList& entities) {
  // Both fixed keys are set even for an empty list, because log_statistics reads them with at(),
  // which throws on a missing key.
  statistics_ = {{"total", static_cast<int>(entities.size())}, {"filtered", 0}};
  // The entries are pointers, not copies, so the new list carries the document they come from.
  EntityList kept{entities.document, {}};
  for (const DxfEntity* e : entities.entities) {
    if (!passes(*e)) continue;
    kept.entities.push_back(e);
    ++statistics_["filtered"];
    ++statistics_["type_" + e->type];
  }
  log_statistics();
  return kept;
}

void EntityFilter::log_statistics() const {
  if (!entity_filter_logger()->should_log(spdlog::level::debug)) return;
  VLOG_DEBUG(entity_filter_logger(), "=== Статистика фильтрации ===");
  VLOG_DEBUG(entity_filter_logger(), "Всего сущностей: {}", statistics_.at("total"));
  VLOG_DEBUG(entity_filter_logger(), "Попало в границы: {}", statistics_.at("filtered"));
  std::map<std::string, int> by_type;
  for (const auto& [key, count] : statistics_)
    if (key.starts_with("type_")) by_type[key.substr(5)] = count;
  if (!by_type.empty()) VLOG_DEBUG(entity_filter_logger(), "По типам: {}", by_type);
  VLOG_DEBUG(entity_filter_logger(), "Границы: {}", bounds_.to_string());
}

}  // namespace velto::dxf
