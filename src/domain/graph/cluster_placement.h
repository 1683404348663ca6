#pragma once
// Clusters as rectangles in the plane: set by geography or by adjacency, then pushed apart where
// they overlap and pulled together where adjacent ones lie far apart.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "domain/graph/cluster_layout.h"
#include "domain/graph/grf_layout_settings.h"
#include "domain/grid/geography.h"

namespace velto::graph {

struct ClusterSize {
  double width = 0;
  double height = 0;
};

using ClusterCentres = std::map<std::string, GridPoint, IdLess>;

// The clusters of one placement with their current centres; every id needs a centre before
// pulling or sweeping.
class ClusterPlane {
 public:
  ClusterPlane(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
               const GrfLayoutSettings& settings = SETTINGS);

  // Moves an adjacent pair together when their gap exceeds pull_gap; returns the larger move.
  double pull(const std::string& a, const std::string& b, const std::set<std::string>& frozen);
  // Pushes apart the overlapping pairs of neighbouring cells; returns the largest half-overlap moved.
  double sweep();

  ClusterCentres centre;

 private:
  double larger_side(const std::string& id) const;
  double push(const std::string& a, const std::string& b);

  std::vector<std::string> ids_;
  const GrfLayoutSettings& s_;
  std::map<std::string, ClusterSize> size_;
};

// Sizes include the padding; a missing size counts as column_step square. With merge false the
// anchored clusters keep their place against pulls (overlaps still push them).
ClusterCentres place_clusters(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
                              const std::map<std::string, std::optional<grid::MercatorPoint>>& anchors,
                              const std::vector<std::pair<std::string, std::string>>& adjacency,
                              const GrfLayoutSettings& settings = SETTINGS, bool merge = true);

}  // namespace velto::graph
