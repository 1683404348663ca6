#pragma once
// Clusters as rectangles in the plane: set by geography or by adjacency, then pushed apart where
// they overlap and pulled together where adjacent ones lie far apart.

#include <map>
#include <optional>
#include <cstdint>
#include <set>
#include <unordered_map>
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

// The clusters of one placement with their current centres (at the origin until set).
class ClusterPlane {
 public:
  ClusterPlane(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
               const GrfLayoutSettings& settings = SETTINGS);

  GridPoint& centre(const std::string& id) { return points_[index_.at(id)]; }
  const GridPoint& centre(const std::string& id) const { return points_[index_.at(id)]; }

  // Moves an adjacent pair together when their gap exceeds pull_gap; returns the larger move.
  double pull(const std::string& a, const std::string& b, const std::set<std::string>& frozen);
  // Pushes apart the overlapping pairs of neighbouring cells; returns the largest half-overlap moved.
  double sweep();

 private:
  double push(std::size_t a, std::size_t b);

  const GrfLayoutSettings& s_;
  std::vector<std::string> ids_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<GridPoint> points_;
  std::vector<ClusterSize> sizes_;
  std::vector<double> larger_;
  double cell_ = 1;
  // Pairs met in the current sweep, one bit per ordered index pair (lower index first).
  std::vector<std::uint64_t> handled_;
};

// Sizes include the padding; a missing size counts as column_step square. With merge false the
// anchored clusters keep their place against pulls (overlaps still push them).
ClusterCentres place_clusters(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
                              const std::map<std::string, std::optional<grid::MercatorPoint>>& anchors,
                              const std::vector<std::pair<std::string, std::string>>& adjacency,
                              const GrfLayoutSettings& settings = SETTINGS, bool merge = true);

}  // namespace velto::graph
