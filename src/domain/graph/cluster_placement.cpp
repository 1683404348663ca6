/*
 * Finds centres for cluster rectangles. Clusters with geographic anchors are scaled onto the plane
 * and the others set on a circle around them; with no anchors at all, a grid in adjacency order is
 * used. After that, passes of pulling adjacent pairs together and pushing overlapping ones apart
 * run until the moves become small, and a last series of pushes clears what overlap it can. Both
 * stages change the same points inside ClusterPlane, so each step sees the moves of the one
 * before.
 */
#include "domain/graph/cluster_placement.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <set>

namespace velto::graph {
namespace {

using Pair = std::pair<std::string, std::string>;

// For an even count this is the upper of the two middle values: {2, 4, 6, 8} gives 6. The list
// must not be empty; both callers check that first.
double upper_median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Components ordered by the text of their least member, each listed breadth-first from it.
std::vector<std::string> grid_order(const std::vector<std::string>& ids, const std::vector<Pair>& pairs) {
  std::map<std::string, std::vector<std::string>> neighbours;
  for (const auto& [a, b] : pairs) {
    neighbours[a].push_back(b);
    neighbours[b].push_back(a);
  }
  std::set<std::string> seen;
  std::vector<std::pair<std::string, std::vector<std::string>>> components;
  // This first walk only finds which ids belong together, starting from whichever comes first in
  // the input.
  for (const std::string& id : ids) {
    if (seen.contains(id)) continue;
    std::vector<std::string> members;
    std::deque<std::string> queue{id};
    seen.insert(id);
    while (!queue.empty()) {
      members.push_back(queue.front());
      for (const std::string& n : neighbours[queue.front()]) {
        if (seen.insert(n).second) queue.push_back(n);
      }
      queue.pop_front();
    }
    const std::string least = *std::min_element(members.begin(), members.end(), IdLess{});
    // Listed again from the least member so the order does not depend on the input order.
    std::vector<std::string> listed;
    std::set<std::string> visited{least};
    std::deque<std::string> walk{least};
    while (!walk.empty()) {
      listed.push_back(walk.front());
      for (const std::string& n : neighbours[walk.front()]) {
        if (visited.insert(n).second) walk.push_back(n);
      }
      walk.pop_front();
    }
    components.emplace_back(least, std::move(listed));
  }
  std::stable_sort(components.begin(), components.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> order;
  for (auto& [least, listed] : components) order.insert(order.end(), listed.begin(), listed.end());
  return order;
}

}  // namespace

// Keeps a reference to the settings, so they must outlive the plane.
ClusterPlane::ClusterPlane(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
                           const GrfLayoutSettings& settings)
    : s_(settings), ids_(ids), points_(ids.size()) {
  double side = 0;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    index_.emplace(ids[i], i);
    const auto found = sizes.find(ids[i]);
    sizes_.push_back(found != sizes.end() ? found->second : ClusterSize{settings.column_step, settings.column_step});
    larger_.push_back(std::max(sizes_.back().width, sizes_.back().height));
    side = std::max(side, larger_.back());
  }
  // Two rectangles can only conflict when their centres are closer than half the sum of their
  // sides plus target_gap on both axes, which is never more than the largest side plus target_gap.
  // With a cell of that size, conflicting pairs lie in the same or in touching cells: side 100 and
  // gap 20 give cells of 120.
  cell_ = (ids.empty() ? 1 : side) + settings.target_gap;
  // One bit for each index pair, rounded up to whole words: 3 clusters need 9 bits, hence one
  // word.
  handled_.resize((ids.size() * ids.size() + 63) / 64);
}

// The gap is estimated from the larger side of each rectangle, whatever the direction. With sides
// 100 and 60 at distance 500 it is 420; for target_gap 20 and pull_damping 0.5 each cluster moves
// 100, or the free one moves 200 if the other is frozen.
double ClusterPlane::pull(const std::string& a, const std::string& b, const std::set<std::string>& frozen) {
  const bool fa = frozen.contains(a);
  const bool fb = frozen.contains(b);
  if (fa && fb) return 0;
  const std::size_t ia = index_.at(a);
  const std::size_t ib = index_.at(b);
  GridPoint& pa = points_[ia];
  GridPoint& pb = points_[ib];
  const double dx = pb.x - pa.x;
  const double dy = pb.y - pa.y;
  const double distance = std::hypot(dx, dy);
  // Coinciding centres give no direction to move in, and dividing by the distance would spoil the
  // coordinates.
  if (distance == 0) return 0;
  const double gap = distance - (larger_[ia] + larger_[ib]) / 2;
  if (gap <= s_.pull_gap) return 0;
  const double move = (gap - s_.target_gap) / 2 * s_.pull_damping;
  const double move_a = fa ? 0 : (fb ? 2 * move : move);
  const double move_b = fb ? 0 : (fa ? 2 * move : move);
  pa.x += dx / distance * move_a;
  pa.y += dy / distance * move_a;
  pb.x -= dx / distance * move_b;
  pb.y -= dy / distance * move_b;
  return std::max(move_a, move_b);
}

// Cells are filled once at the start, so a cluster moved during the sweep stays listed under its
// old cell until the next one. A result of 0 means that nothing moved, so the cells were exact and
// no pair is left overlapping.
double ClusterPlane::sweep() {
  const auto cell_of = [&](const GridPoint& p) {
    return std::pair<long long, long long>{static_cast<long long>(std::floor(p.x / cell_)),
                                           static_cast<long long>(std::floor(p.y / cell_))};
  };
  const auto cell_key = [](long long x, long long y) {
    // Packs both cell numbers into one key, keeping the low 32 bits of each. Should two distant
    // cells share a key, this only adds candidates, because push checks the real distance.
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffULL);
  };
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const auto [x, y] = cell_of(points_[i]);
    cells[cell_key(x, y)].push_back(i);
  }
  std::fill(handled_.begin(), handled_.end(), 0);
  const std::size_t n = points_.size();
  double largest = 0;
  for (std::size_t a = 0; a < n; ++a) {
    const auto [cx, cy] = cell_of(points_[a]);
    for (long long ox = -1; ox <= 1; ++ox) {
      for (long long oy = -1; oy <= 1; ++oy) {
        const auto found = cells.find(cell_key(cx + ox, cy + oy));
        if (found == cells.end()) continue;
        for (const std::size_t b : found->second) {
          if (b == a) continue;
          // A pair is met from both of its members, so the lower index goes first to give it one
          // bit: with n = 5, clusters 3 and 1 share bit 1 * 5 + 3 = 8.
          const std::size_t bit = std::min(a, b) * n + std::max(a, b);
          std::uint64_t& word = handled_[bit / 64];
          const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
          if (word & mask) continue;
          word |= mask;
          largest = std::max(largest, push(a, b));
        }
      }
    }
  }
  return largest;
}

// Moves apart along the axis with the smaller overlap, half the distance each. Widths 100 and 60
// with gap 20 and centres 70 apart in x overlap by 80 + 20 - 70 = 30, so each moves 15.
double ClusterPlane::push(std::size_t a, std::size_t b) {
  GridPoint& pa = points_[a];
  GridPoint& pb = points_[b];
  const double over_x = (sizes_[a].width + sizes_[b].width) / 2 + s_.target_gap - std::abs(pa.x - pb.x);
  if (over_x <= 0) return 0;
  const double over_y = (sizes_[a].height + sizes_[b].height) / 2 + s_.target_gap - std::abs(pa.y - pb.y);
  if (over_y <= 0) return 0;
  if (over_x < over_y) {
    const double half = over_x / 2;
    // With equal coordinates the first cluster takes the positive side, so that coinciding
    // clusters still separate.
    const double direction = pa.x >= pb.x ? 1 : -1;
    pa.x += direction * half;
    pb.x -= direction * half;
    return half;
  }
  const double half = over_y / 2;
  const double direction = pa.y >= pb.y ? 1 : -1;
  pa.y += direction * half;
  pb.y -= direction * half;
  return half;
}

ClusterCentres place_clusters(const std::vector<std::string>& ids, const std::map<std::string, ClusterSize>& sizes,
                              const std::map<std::string, std::optional<grid::MercatorPoint>>& anchors,
                              const std::vector<std::pair<std::string, std::string>>& adjacency,
                              const GrfLayoutSettings& settings, bool merge) {
  ClusterCentres result;
  if (ids.empty()) return result;
  if (ids.size() == 1) {
    result[ids.front()] = {0, 0};
    return result;
  }
  const std::set<std::string> known(ids.begin(), ids.end());
  std::vector<Pair> pairs;
  for (const auto& pair : adjacency) {
    // A pair naming an unknown id would make the index lookup in pull throw.
    if (known.contains(pair.first) && known.contains(pair.second)) pairs.push_back(pair);
  }
  std::map<std::string, grid::MercatorPoint> anchored;
  for (const std::string& id : ids) {
    const auto found = anchors.find(id);
    if (found != anchors.end() && found->second) anchored[id] = *found->second;
  }
  std::set<std::string> frozen;
  if (!merge) {
    for (const auto& [id, point] : anchored) frozen.insert(id);
  }

  std::vector<double> sides;
  for (const auto& [id, size] : sizes) sides.push_back(std::max(size.width, size.height));
  // The usual side of a cluster plus the gap sets the scale of the starting layout: sides 80, 100
  // and 120 with gap 20 give 120. When merge is false the spread factor changes this step.
  const double characteristic =
      (sides.empty() ? settings.column_step : upper_median(sides)) + settings.target_gap;
  const double step = characteristic * (merge ? 1 : settings.geo_spread_factor);

  ClusterPlane placement(ids, sizes, settings);
  if (anchored.empty()) {
    const std::vector<std::string> order = grid_order(ids, pairs);
    // Close to a square grid: 7 clusters give round(2.65) = 3 columns, and the one at position 5
    // goes to column 2, row 1.
    const auto columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(std::sqrt(static_cast<double>(ids.size())))));
    for (std::size_t i = 0; i < order.size(); ++i) {
      placement.centre(order[i]) = {static_cast<double>(i % columns) * step, static_cast<double>(i / columns) * step};
    }
  } else {
    // Distance from each anchor to its nearest distinct point. Anchors at the very same place are
    // passed over, since a zero distance would say nothing about scale.
    std::vector<double> nearest;
    for (const auto& [id, p] : anchored) {
      double best = std::numeric_limits<double>::max();
      for (const auto& [other, q] : anchored) {
        const double d = std::hypot(p.first - q.first, p.second - q.second);
        if (other != id && d > 0) best = std::min(best, d);
      }
      if (best != std::numeric_limits<double>::max()) nearest.push_back(best);
    }
    // Brings the median distance between nearest anchors to one step: step 120 and median 3000
    // give 0.04. A single anchor, or anchors that all coincide, have no such distance and keep
    // scale 1.
    const double scale = anchored.size() < 2 || nearest.empty() ? 1 : step / upper_median(nearest);
    double least_x = std::numeric_limits<double>::max();
    double greatest_y = std::numeric_limits<double>::lowest();
    for (const auto& [id, p] : anchored) {
      least_x = std::min(least_x, p.first);
      greatest_y = std::max(greatest_y, p.second);
    }
    double sum_x = 0;
    double sum_y = 0;
    for (const auto& [id, p] : anchored) {
      // The y axis is turned over: the northernmost anchor gets 0 and y grows southwards.
      const GridPoint centre{(p.first - least_x) * scale, (greatest_y - p.second) * scale};
      placement.centre(id) = centre;
      sum_x += centre.x;
      sum_y += centre.y;
    }
    const GridPoint mean{sum_x / static_cast<double>(anchored.size()), sum_y / static_cast<double>(anchored.size())};
    std::vector<std::string> loose;
    for (const std::string& id : ids) {
      if (!anchored.contains(id)) loose.push_back(id);
    }
    // The circle widens with the square root of the count: 4 loose clusters stand at radius 2 *
    // step, a quarter turn apart. With none, k is 0 but the loop that divides by it does not run.
    const double k = static_cast<double>(loose.size());
    const double radius = step * std::max(1.0, std::sqrt(k));
    for (std::size_t j = 0; j < loose.size(); ++j) {
      const double angle = 2 * std::numbers::pi * static_cast<double>(j) / k;
      placement.centre(loose[j]) = {mean.x + radius * std::cos(angle), mean.y + radius * std::sin(angle)};
    }
  }

  // Pulls come before the sweep in each pass, so that overlaps they cause are pushed apart at
  // once.
  for (int pass = 0; pass < settings.overlap_iterations; ++pass) {
    double moved = 0;
    for (const auto& [a, b] : pairs) moved = std::max(moved, placement.pull(a, b, frozen));
    moved = std::max(moved, placement.sweep());
    if (moved < settings.move_epsilon) break;
  }
  // Pushes alone, with no pulls to bring overlaps back. The number of passes is limited, so a
  // dense layout may still end with some overlap.
  for (int pass = 0; pass < settings.overlap_iterations; ++pass) {
    if (placement.sweep() == 0) break;
  }
  for (const std::string& id : ids) result[id] = placement.centre(id);
  return result;
}

}  // namespace velto::graph
