#include "engine/graphics/branch_text_layout.h"

#include "core/text/utf8.h"

#include <algorithm>
#include <cmath>

namespace velto::engine {

namespace {

constexpr double kIndexCell = 8;
// Room between a text and its line, and between a node and the first text, per unit of height.
constexpr double kLineGap = 0.3;
constexpr double kNodeGap = 0.5;
constexpr double kRowSpacing = 1.2;
constexpr double kStepPerHeight = 0.25;
constexpr double kFlat = 1e-9;
constexpr double kTouch = 1e-6;

std::int64_t cell_of(double v) { return static_cast<std::int64_t>(std::floor(v / kIndexCell)); }
std::int64_t cell_key(std::int64_t cx, std::int64_t cy) { return cx * 2654435761LL ^ cy; }

double upright_overlap(const TextBox& a, const TextBox& b) {
  const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
  return w > 0 && h > 0 ? w * h : 0;
}

// Whether the projections of two rectangles on the normals of one of them's edges are apart.
bool separated_by_edges_of(const TextBox& a, const TextBox& b) {
  for (int k = 0; k < 2; ++k) {
    const double ex = a.corners[k + 1].x - a.corners[k].x, ey = a.corners[k + 1].y - a.corners[k].y;
    const double nx = -ey, ny = ex;
    double a_lo = INFINITY, a_hi = -INFINITY, b_lo = INFINITY, b_hi = -INFINITY;
    for (const auto& p : a.corners) a_lo = std::min(a_lo, p.x * nx + p.y * ny), a_hi = std::max(a_hi, p.x * nx + p.y * ny);
    for (const auto& p : b.corners) b_lo = std::min(b_lo, p.x * nx + p.y * ny), b_hi = std::max(b_hi, p.x * nx + p.y * ny);
    const double scale = std::hypot(nx, ny) * kTouch;
    if (a_hi <= b_lo + scale || b_hi <= a_lo + scale) return true;
  }
  return false;
}

TextBox from_corners(const DrawingPoint (&corners)[4]) {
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

double distance(const DrawingPoint& a, const DrawingPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A place for the texts of one end: the segment they run along, from its end nearer to the branch's
// end, and the position of their centre on it.
struct Place {
  DrawingPoint from;
  double ux = 1, uy = 0, along = 0;
};

Place place_on(const DrawingPoint& a, const DrawingPoint& b, double along) {
  Place p{a, 1, 0, along};
  const double length = distance(a, b);
  if (length > kFlat) p.ux = (b.x - a.x) / length, p.uy = (b.y - a.y) / length;
  return p;
}

// The places tried for an end, nearest to it first: every step along each segment that holds the
// texts whole, within the half of the branch at that end; the middle texts from the middle outward.
std::vector<Place> places(const std::vector<DrawingPoint>& points, BranchEnd end, double half_width, double height) {
  std::vector<DrawingPoint> path = points;
  if (end == BranchEnd::end) std::reverse(path.begin(), path.end());
  double total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
  const double step = kStepPerHeight * height;
  std::vector<Place> out;
  if (end == BranchEnd::middle) {
    double left = total / 2;
    std::size_t i = 1;
    for (; i + 1 < path.size() && left > distance(path[i - 1], path[i]); ++i) left -= distance(path[i - 1], path[i]);
    const double length = distance(path[i - 1], path[i]);
    const double lowest = std::min(half_width, length / 2), highest = std::max(length - half_width, length / 2);
    const double preferred = std::clamp(left, lowest, highest);
    out.push_back(place_on(path[i - 1], path[i], preferred));
    for (int k = 1;; ++k) {
      const bool up = preferred + k * step <= highest, down = preferred - k * step >= lowest;
      if (!up && !down) break;
      if (up) out.push_back(place_on(path[i - 1], path[i], preferred + k * step));
      if (down) out.push_back(place_on(path[i - 1], path[i], preferred - k * step));
    }
    return out;
  }
  double start = 0;
  for (std::size_t i = 1; i < path.size() && start < total / 2; ++i) {
    const double length = distance(path[i - 1], path[i]);
    const double lowest = half_width + (i == 1 ? kNodeGap * height : 0);
    const double highest = std::min(length, total / 2 - start) - half_width;
    for (double along = lowest; along <= highest + kFlat; along += step) out.push_back(place_on(path[i - 1], path[i], along));
    start += length;
  }
  if (out.empty()) {
    // No segment holds them whole: the middle of the first, within the half.
    const double length = path.size() > 1 ? distance(path[0], path[1]) : 0;
    out.push_back(place_on(path[0], path.size() > 1 ? path[1] : path[0], std::min(length, total / 2) / 2));
  }
  return out;
}

}  // namespace

TextBox upright_box(double x0, double y0, double x1, double y1) {
  const DrawingPoint corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return from_corners(corners);
}

bool boxes_overlap(const TextBox& a, const TextBox& b) {
  if (upright_overlap(a, b) <= 0) return false;
  return !separated_by_edges_of(a, b) && !separated_by_edges_of(b, a);
}

template <class F>
void TextBoxIndex::for_cells(const TextBox& box, F&& f) const {
  for (std::int64_t cx = cell_of(box.x0); cx <= cell_of(box.x1); ++cx)
    for (std::int64_t cy = cell_of(box.y0); cy <= cell_of(box.y1); ++cy) f(cell_key(cx, cy));
}

void TextBoxIndex::add(const TextBox& box) {
  const std::size_t id = boxes_.size();
  boxes_.push_back(box);
  for_cells(box, [&](std::int64_t key) { cells_[key].push_back(id); });
}

double TextBoxIndex::covered(const TextBox& box) const {
  std::vector<std::size_t> seen;
  double area = 0;
  for_cells(box, [&](std::int64_t key) {
    const auto it = cells_.find(key);
    if (it == cells_.end()) return;
    for (const std::size_t id : it->second) {
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      if (boxes_overlap(box, boxes_[id])) area += upright_overlap(box, boxes_[id]);
    }
  });
  return area;
}

BranchEnd branch_end_of(std::string_view field) {
  if (field.ends_with("_ip") || field == "slb" || field == "ib") return BranchEnd::start;
  if (field.ends_with("_iq") || field == "sle" || field == "ie") return BranchEnd::end;
  return BranchEnd::middle;
}

double text_width(const DrawnText& text) {
  return kTextWidthPerHeight * text.height * static_cast<double>(text::utf8_length(text.text));
}

TextBox text_box(const DrawnText& t) {
  const double w = text_width(t), c = std::cos(t.angle), s = std::sin(t.angle);
  const DrawingPoint corners[4] = {{t.at.x, t.at.y},
                                   {t.at.x + w * c, t.at.y + w * s},
                                   {t.at.x + w * c - t.height * s, t.at.y + w * s + t.height * c},
                                   {t.at.x - t.height * s, t.at.y + t.height * c}};
  return from_corners(corners);
}

void place_branch_texts(const std::vector<DrawingPoint>& points, BranchEnd end, std::vector<DrawnText> texts,
                        TextBoxIndex& taken, std::vector<DrawnText>& out) {
  if (texts.empty() || points.size() < 2) return;
  double half_width = 0, height = 0;
  for (const auto& t : texts) half_width = std::max(half_width, text_width(t) / 2), height = std::max(height, t.height);

  auto laid_at = [&](const Place& place) {
    // Read left to right, or upward on a vertical line; "above" is to the left of the reading direction.
    double rx = place.ux, ry = place.uy;
    if (rx < -kFlat || (std::abs(rx) <= kFlat && ry < 0)) rx = -rx, ry = -ry;
    const double nx = -ry, ny = rx, angle = std::atan2(ry, rx);
    const DrawingPoint centre{place.from.x + place.ux * place.along, place.from.y + place.uy * place.along};
    std::vector<DrawnText> laid = texts;
    double above = kLineGap * height, below = kLineGap * height;
    for (std::size_t k = 0; k < laid.size(); ++k) {
      auto& t = laid[k];
      double baseline;
      if (k % 2 == 0) {
        baseline = above;
        above += kRowSpacing * t.height;
      } else {
        baseline = -(below + t.height);
        below += kRowSpacing * t.height;
      }
      const double w = text_width(t);
      t.at = {centre.x - rx * w / 2 + nx * baseline, centre.y - ry * w / 2 + ny * baseline};
      t.angle = angle;
    }
    return laid;
  };

  std::vector<DrawnText> best;
  double best_cover = INFINITY;
  for (const Place& place : places(points, end, half_width, height)) {
    auto laid = laid_at(place);
    double cover = 0;
    for (const auto& t : laid) cover += taken.covered(text_box(t));
    if (cover < best_cover) best_cover = cover, best = std::move(laid);
    if (cover <= 0) break;
  }
  for (auto& t : best) {
    taken.add(text_box(t));
    out.push_back(std::move(t));
  }
}

}  // namespace velto::engine
