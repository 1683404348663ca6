#pragma once
// Keeps the entities of a drawing that touch one area, by a fast test per type (the renderer clips
// what it draws). Entities of types it does not know always pass.

#include <map>
#include <string>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

class EntityFilter {
 public:
  explicit EntityFilter(const Bounds& bounds) : bounds_(bounds) {}

  // The passing entities in their order; the counters are reset first.
  EntityList filter_entities(const EntityList& entities);

  // "total", "filtered" and "type_{TYPE}" per type that passed, of the last call.
  std::map<std::string, int> statistics() const { return statistics_; }

  bool passes(const DxfEntity& entity) const;

 private:
  void log_statistics() const;

  Bounds bounds_;
  std::map<std::string, int> statistics_{{"total", 0}, {"filtered", 0}};
};

}  // namespace velto::dxf
