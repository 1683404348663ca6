/*
 * Cuts polylines to the inside of one border. The constructor closes and, where needed, mends the
 * ring, then prepares the polygon for repeated tests; clip sorts each line by those quick tests
 * and runs the costly intersection just for lines that meet the border. GEOS objects live under
 * one context handle, so they are freed before it.
 */
#include "domain/grid/map/clip_polygon.h"

#include <geos_c.h>

#include <algorithm>

#include "core/error/error.h"

namespace velto::grid {

struct ClipPolygon::Geos {
  GEOSContextHandle_t handle = GEOS_init_r();
  GEOSGeometry* polygon = nullptr;
  const GEOSPreparedGeometry* prepared = nullptr;

  // The prepared geometry refers to the polygon, so it goes first; the handle goes last, as both
  // calls need it.
  ~Geos() {
    if (prepared != nullptr) GEOSPreparedGeom_destroy_r(handle, prepared);
    if (polygon != nullptr) GEOSGeom_destroy_r(handle, polygon);
    GEOS_finish_r(handle);
  }

  GEOSCoordSequence* sequence(const Polyline& points, bool close) const {
    const std::size_t count = points.size() + (close ? 1 : 0);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(handle, static_cast<unsigned>(count), 2);
    for (std::size_t i = 0; i < count; ++i) {
      // The modulo brings the first point back as the closing one: 3 points with close give 4
      // entries, entry 3 being point 0. GEOS takes ownership of the sequence when a geometry is
      // made from it.
      const dxf::Point2& p = points[i % points.size()];
      GEOSCoordSeq_setXY_r(handle, seq, static_cast<unsigned>(i), p.x, p.y);
    }
    return seq;
  }

  Polyline points_of(const GEOSGeometry* line) const {
    Polyline out;
    // The sequence still belongs to the geometry and is not freed here.
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(handle, line);
    unsigned size = 0;
    if (seq == nullptr || GEOSCoordSeq_getSize_r(handle, seq, &size) == 0) return out;
    out.resize(size);
    for (unsigned i = 0; i < size; ++i) GEOSCoordSeq_getXY_r(handle, seq, i, &out[i].x, &out[i].y);
    return out;
  }

  void collect(const GEOSGeometry* geometry, std::vector<Polyline>& parts) const {
    const int type = GEOSGeomTypeId_r(handle, geometry);
    if (type == GEOS_LINESTRING || type == GEOS_LINEARRING) {
      Polyline part = points_of(geometry);
      if (part.size() >= 2) parts.push_back(std::move(part));
    } else if (type == GEOS_MULTILINESTRING || type == GEOS_GEOMETRYCOLLECTION) {
      // Nested collections are walked recursively; points and polygons match no branch and drop
      // out.
      const int count = GEOSGetNumGeometries_r(handle, geometry);
      for (int i = 0; i < count; ++i) collect(GEOSGetGeometryN_r(handle, geometry, i), parts);
    }
  }
};

ClipPolygon::ClipPolygon(const Polyline& ring) : geos_(std::make_unique<Geos>()) {
  if (ring.size() < 3) throw ValueError("Для многоугольника границы нужно минимум 3 точки");
  const bool closed = ring.front().x == ring.back().x && ring.front().y == ring.back().y;
  // The ring takes over the sequence, and the polygon below takes over the ring, so neither is
  // freed here.
  GEOSGeometry* shell = GEOSGeom_createLinearRing_r(geos_->handle, geos_->sequence(ring, !closed));
  if (shell == nullptr) throw ValueError("Граница региона не образует замкнутый контур");
  GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos_->handle, shell, nullptr, 0);
  // A self-touching border is mended the usual way (a zero buffer).
  if (GEOSisValid_r(geos_->handle, polygon) != 1) {
    GEOSGeometry* mended = GEOSBuffer_r(geos_->handle, polygon, 0, 8);
    GEOSGeom_destroy_r(geos_->handle, polygon);
    polygon = mended;
  }
  geos_->polygon = polygon;
  geos_->prepared = GEOSPrepare_r(geos_->handle, polygon);
  bounds_ = {ring.front().x, ring.front().y, ring.front().x, ring.front().y};
  for (const dxf::Point2& p : ring) {
    bounds_.min_x = std::min(bounds_.min_x, p.x);
    bounds_.max_x = std::max(bounds_.max_x, p.x);
    bounds_.min_y = std::min(bounds_.min_y, p.y);
    bounds_.max_y = std::max(bounds_.max_y, p.y);
  }
}

// Defined here because unique_ptr needs the complete Geos to delete it.
ClipPolygon::~ClipPolygon() = default;

std::vector<Polyline> ClipPolygon::clip(const Polyline& line) const {
  std::vector<Polyline> parts;
  if (line.size() < 2) return parts;
  GEOSContextHandle_t h = geos_->handle;
  GEOSGeometry* geometry = GEOSGeom_createLineString_r(h, geos_->sequence(line, false));
  if (geometry == nullptr) return parts;
  // Most lines lie wholly inside or outside; only the others need the overlay.
  if (GEOSPreparedContainsProperly_r(h, geos_->prepared, geometry) == 1) {
    parts.push_back(line);
  } else if (GEOSPreparedIntersects_r(h, geos_->prepared, geometry) == 1) {
    // A line that crosses the border several times can yield several parts.
    if (GEOSGeometry* inside = GEOSIntersection_r(h, geometry, geos_->polygon)) {
      geos_->collect(inside, parts);
      GEOSGeom_destroy_r(h, inside);
    }
  }
  GEOSGeom_destroy_r(h, geometry);
  return parts;
}

}  // namespace velto::grid
