/*
 * Looks for free places for the texts of a branch and remembers the boxes already taken.
 * place_branch_texts gets candidate places from layout_places, lays the whole group at each, and
 * asks TextBoxIndex::covered how much it would collide with. It stops at the first place without a
 * collision, else keeps the least covered one, and adds the chosen boxes to the index. Each call
 * therefore narrows the choice of the later ones, and the order of calls decides which texts get
 * the better places.
 */
#include "engine/graphics/branch_text_layout.h"

#include "core/text/utf8.h"

#include <algorithm>
#include <cmath>

namespace velto::engine {

namespace {

constexpr double kLayoutIndexCell = 8;
// Room between a text and its line, and between a node and the first text, per unit of height.
constexpr double kLayoutLineGap = 0.3;
constexpr double kLayoutNodeGap = 0.5;
constexpr double kLayoutRowSpacing = 1.2;
constexpr double kLayoutStepPerHeight = 0.25;
// Limits the steps over half a branch, so a long branch with small texts does not produce
// thousands of candidates.
constexpr double kLayoutMostPlaces = 48;
constexpr double kLayoutFlat = 1e-9;
constexpr double kLayoutTouch = 1e-6;

// Floor, not truncation, keeps cells equal in size across zero: 20 falls in cell 2 and -1 in cell
// -1, where truncation would put -1 and 1 together.
std::int64_t layout_cell_of(double v) { return static_cast<std::int64_t>(std::floor(v / kLayoutIndexCell)); }
// Different cells may share a key. That only brings extra candidates, because covered tests each
// box found and counts it once.
std::int64_t layout_cell_key(std::int64_t cx, std::int64_t cy) { return cx * 2654435761LL ^ cy; }

double layout_upright_overlap(const TextBox& a, const TextBox& b) {
  const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  // Both sides are tested before multiplying: boxes apart on both axes have two negative spans,
  // and -2 by -3 would pass for an area of 6.
  return w > 0 && h > 0 ? w * h : 0;
}

// Whether the projections of two rectangles on the normals of one of them's edges are apart.
bool layout_separated_by_edges_of(const TextBox& a, const TextBox& b) {
  // Opposite edges of a rectangle are parallel, so two neighbouring edges give all its normals.
  for (int k = 0; k < 2; ++k) {
    const double ex = a.corners[k + 1].x - a.corners[k].x, ey = a.corners[k + 1].y - a.corners[k].y;
    const double nx = -ey, ny = ex;
    double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
    for (const auto& p : a.corners) {
      const double v = p.x * nx + p.y * ny;
      a_lo = std::min(a_lo, v), a_hi = std::max(a_hi, v);
    }
    for (const auto& p : b.corners) {
      const double v = p.x * nx + p.y * ny;
      b_lo = std::min(b_lo, v), b_hi = std::max(b_hi, v);
    }
    // The normal is as long as the edge, so projections are stretched by that length and the
    // tolerance must be too: an edge of 10 gives 1e-5 here, still 1e-6 in drawing units. An edge
    // of zero length projects everything to 0 and counts as apart, so a box without width or
    // height overlaps nothing.
    const double scale = std::hypot(nx, ny) * kLayoutTouch;
    if (a_hi <= b_lo + scale || b_hi <= a_lo + scale) return true;
  }
  return false;
}

// The corners must go round the rectangle in order, since the separation test takes neighbouring
// ones as edges.
TextBox layout_from_corners(const DrawingPoint (&corners)[4]) {
  TextBox box;
  box.x0 = box.y0 = INFINITY;
  box.x1 = box.y1 = -INFINITY;
  for (int k = 0; k < 4; ++k) {
    box.corners[k] = corners[k];
    box.x0 = std::min(box.x0, corners[k].x), box.x1 = std::max(box.x1, corners[k].x);
    box.y0 = std::min(box.y0, corners[k].y), box.y1 = std::max(box.y1, corners[k].y);
  }
  return box;
}

double layout_distance(const DrawingPoint& a, const DrawingPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A place for the texts of one end: the segment they run along, from its end nearer to the branch's
// end, and the position of their centre on it.
struct LayoutPlace {
  DrawingPoint from;
  double ux = 1, uy = 0, along = 0;
};

LayoutPlace layout_place_on(const DrawingPoint& a, const DrawingPoint& b, double along) {
  LayoutPlace p{a, 1, 0, along};
  const double length = layout_distance(a, b);
  // A segment without length keeps the direction (1, 0) instead of dividing by zero.
  if (length > kLayoutFlat) p.ux = (b.x - a.x) / length, p.uy = (b.y - a.y) / length;
  return p;
}

// The places tried for an end, nearest to it first: every step along each segment that holds the
// texts whole, within the half of the branch at that end; the middle texts from the middle outward.
std::vector<LayoutPlace> layout_places(const std::vector<DrawingPoint>& points, BranchEnd end, double half_width,
                                       double height) {
  std::vector<DrawingPoint> path = points;
  if (end == BranchEnd::end) std::reverse(path.begin(), path.end());
  double total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += layout_distance(path[i - 1], path[i]);
  // Steps of a quarter of the height, fewer on a long branch: the first free place near the end wins.
  const double step = std::max(kLayoutStepPerHeight * height, total / 2 / kLayoutMostPlaces);
  std::vector<LayoutPlace> out;
  if (end == BranchEnd::middle) {
    // Walks to the segment that holds the midpoint, leaving in left the distance into it: segments
    // of 30 and 70 give 50 - 30 = 20 on the second. The walk stops at the last segment, so i stays
    // a valid index.
    double left = total / 2;
    std::size_t i = 1;
    for (; i + 1 < path.size() && left > layout_distance(path[i - 1], path[i]); ++i)
      left -= layout_distance(path[i - 1], path[i]);
    const double length = layout_distance(path[i - 1], path[i]);
    // Bounds of the centre that keep the widest text on the segment. On a shorter segment both
    // fall to its middle: length 10 and half width 8 give 5 and 5.
    const double lowest = std::min(half_width, length / 2), highest = std::max(length - half_width, length / 2);
    const double preferred = std::clamp(left, lowest, highest);
    out.push_back(layout_place_on(path[i - 1], path[i], preferred));
    for (int k = 1;; ++k) {
      // Once one side runs out, the other goes on alone until its own bound.
      const bool up = preferred + k * step <= highest, down = preferred - k * step >= lowest;
      if (!up && !down) break;
      if (up) out.push_back(layout_place_on(path[i - 1], path[i], preferred + k * step));
      if (down) out.push_back(layout_place_on(path[i - 1], path[i], preferred - k * step));
    }
    return out;
  }
  double start = 0;
  for (std::size_t i = 1; i < path.size() && start < total / 2; ++i) {
    const double length = layout_distance(path[i - 1], path[i]);
    // Only the first segment touches the node, so only it leaves the extra gap: half width 6 and
    // height 2 start the centre at 7.
    const double lowest = half_width + (i == 1 ? kLayoutNodeGap * height : 0);
    // Cuts the segment at the half of the branch: with a total of 100 and a first segment of 80,
    // half width 6 gives 50 - 6 = 44. A segment too short gets highest below lowest and adds no
    // place.
    const double highest = std::min(length, total / 2 - start) - half_width;
    for (double along = lowest; along <= highest + kLayoutFlat; along += step)
      out.push_back(layout_place_on(path[i - 1], path[i], along));
    start += length;
  }
  if (out.empty()) {
    // No segment holds them whole: the middle of the first, within the half.
    const double length = path.size() > 1 ? layout_distance(path[0], path[1]) : 0;
    // Guarantees at least one place, even if the texts overhang; place_branch_texts indexes the
    // chosen layout and relies on this.
    out.push_back(layout_place_on(path[0], path.size() > 1 ? path[1] : path[0], std::min(length, total / 2) / 2));
  }
  return out;
}

}  // namespace

TextBox upright_box(double x0, double y0, double x1, double y1) {
  const DrawingPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return layout_from_corners(corners);
}

bool boxes_overlap(const TextBox& a, const TextBox& b) {
  // The upright boxes are a cheap first test. Those that pass need the edges of both rectangles,
  // as a gap may show along the normals of only one of them.
  if (layout_upright_overlap(a, b) <= 0) return false;
  return !layout_separated_by_edges_of(a, b) && !layout_separated_by_edges_of(b, a);
}

// Visits the cells under the upright box, both ends included, so a turned text is also filed in
// cells that it does not touch itself.
template <class F>
void TextBoxIndex::for_cells(const TextBox& box, F&& f) const {
  for (std::int64_t cx = layout_cell_of(box.x0); cx <= layout_cell_of(box.x1); ++cx)
    for (std::int64_t cy = layout_cell_of(box.y0); cy <= layout_cell_of(box.y1); ++cy) f(layout_cell_key(cx, cy));
}

bool TextBoxIndex::oversized(const TextBox& box) {
  constexpr double kMaxCellsPerSide = 64;
  const auto span = [](double lo, double hi) {
    return std::floor(hi / kLayoutIndexCell) - std::floor(lo / kLayoutIndexCell);
  };
  // Written as a negation so that NaN fails the comparisons and counts as oversized, as an
  // infinite span does. The spans stay in double, because casting such values to a cell number
  // would be undefined.
  return !(span(box.x0, box.x1) < kMaxCellsPerSide && span(box.y0, box.y1) < kMaxCellsPerSide);
}

void TextBoxIndex::add(const TextBox& box) {
  // The id is the position in boxes_, and met_ must grow along with it, since covered indexes both
  // by the same id.
  const std::size_t id = boxes_.size();
  boxes_.push_back(box);
  met_.push_back(0);
  if (oversized(box)) {
    oversized_.push_back(id);
    return;
  }
  for_cells(box, [&](std::int64_t key) { cells_[key].push_back(id); });
}

double TextBoxIndex::covered(const TextBox& box) const {
  // A fresh number makes the marks of earlier queries stale without clearing them; 0 in met_ means
  // not met yet. The method is const but writes these marks, so calls on one index must not run at
  // the same time.
  const std::uint64_t query = ++query_;
  double area = 0;
  const auto meet = [&](std::size_t id) {
    if (met_[id] == query) return;
    met_[id] = query;
    // The exact test decides whether the boxes meet, but the area is that of their upright boxes,
    // an estimate for turned texts. Where taken boxes overlap each other, the shared part counts
    // for each.
    if (boxes_overlap(box, boxes_[id])) area += layout_upright_overlap(box, boxes_[id]);
  };
  for (const std::size_t id : oversized_) meet(id);
  if (oversized(box)) {
    // A huge query compares with every stored box instead of walking its cells; the marks keep the
    // oversized ones met above from counting twice.
    for (std::size_t id = 0; id < boxes_.size(); ++id) meet(id);
    return area;
  }
  for_cells(box, [&](std::int64_t key) {
    const auto it = cells_.find(key);
    if (it == cells_.end()) return;
    for (const std::size_t id : it->second) meet(id);
  });
  return area;
}

// The underscore is part of the match, so a bare "ip" goes to the middle, as an empty field does.
BranchEnd branch_end_of(std::string_view field) {
  if (field.ends_with("_ip") || field == "slb" || field == "ib") return BranchEnd::start;
  if (field.ends_with("_iq") || field == "sle" || field == "ie") return BranchEnd::end;
  return BranchEnd::middle;
}

double text_width(const DrawnText& text) {
  // Five letters at height 2 give 0.6 * 2 * 5 = 6.
  return kTextWidthPerHeight * text.height * static_cast<double>(text::utf8_length(text.text));
}

namespace {

TextBox layout_box_at(const DrawingPoint& at, double c, double s, double w, double h) {
  // The given point is the start of the baseline; the corners run along the text, up its height
  // and back, in the order that the separation test needs.
  const DrawingPoint corners[4] = {
      {at.x, at.y}, {at.x + w * c, at.y + w * s}, {at.x + w * c - h * s, at.y + w * s + h * c},
      {at.x - h * s, at.y + h * c}};
  return layout_from_corners(corners);
}

}  // namespace

TextBox text_box(const DrawnText& t) {
  return layout_box_at(t.at, std::cos(t.angle), std::sin(t.angle), text_width(t), t.height);
}

void place_branch_texts(const std::vector<DrawingPoint>& points, BranchEnd end, std::vector<DrawnText> texts,
                        TextBoxIndex& taken, std::vector<DrawnText>& out) {
  // An empty group or a path without a segment leaves both the index and the output untouched.
  if (texts.empty() || points.size() < 2) return;
  double half_width = 0, height = 0;
  std::vector<double> widths;
  for (const auto& t : texts) {
    widths.push_back(text_width(t));
    // The widest and the tallest text set the room for the whole group, as all its texts share one
    // centre.
    half_width = std::max(half_width, widths.back() / 2), height = std::max(height, t.height);
  }

  // Where the texts start at a place, and their boxes; the texts themselves are laid only at the one chosen.
  struct Laid {
    std::vector<DrawingPoint> starts;
    std::vector<TextBox> boxes;
    double angle = 0;
  };
  auto laid_at = [&](const LayoutPlace& place) {
    // Read left to right, or upward on a vertical line; "above" is to the left of the reading direction.
    double rx = place.ux, ry = place.uy;
    // Only the reading direction is turned. The centre below still uses the place's own direction,
    // as along is measured from its starting point.
    if (rx < -kLayoutFlat || (std::abs(rx) <= kLayoutFlat && ry < 0)) rx = -rx, ry = -ry;
    const double nx = -ry, ny = rx;
    const DrawingPoint centre{place.from.x + place.ux * place.along, place.from.y + place.uy * place.along};
    Laid laid;
    laid.angle = std::atan2(ry, rx);
    double above = kLayoutLineGap * height, below = kLayoutLineGap * height;
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const double h = texts[k].height, w = widths[k];
      double baseline;
      // Even texts stack above the line and odd ones below, each side with its own offset. Three
      // texts of height 2 get baselines 0.6, -(0.6 + 2) = -2.6 and 0.6 + 2.4 = 3.
      if (k % 2 == 0) {
        baseline = above;
        above += kLayoutRowSpacing * h;
      } else {
        baseline = -(below + h);
        below += kLayoutRowSpacing * h;
      }
      const DrawingPoint start{centre.x - rx * w / 2 + nx * baseline, centre.y - ry * w / 2 + ny * baseline};
      laid.starts.push_back(start);
      laid.boxes.push_back(layout_box_at(start, rx, ry, w, h));
    }
    return laid;
  };

  Laid best;
  double best_cover = INFINITY;
  for (const LayoutPlace& place : layout_places(points, end, half_width, height)) {
    Laid laid = laid_at(place);
    double cover = 0;
    for (const auto& box : laid.boxes) cover += taken.covered(box);
    // The strict comparison keeps the earlier place on a tie, which is the one nearer to the
    // preferred position.
    if (cover < best_cover) best_cover = cover, best = std::move(laid);
    if (cover <= 0) break;
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // Boxes are taken only after the search, so the texts of a group never count as obstacles to
    // one another.
    taken.add(best.boxes[k]);
    texts[k].at = best.starts[k];
    texts[k].angle = best.angle;
    out.push_back(std::move(texts[k]));
  }
}

}  // namespace velto::engine
