#pragma once
// Where the texts of a drawing stand so that they read and do not cover one another.
//
// A branch text belongs to an end of its branch by its field: the start («_ip», slb, ib) by the ip
// node, the end («_iq», sle, ie) by the iq node, any other at the middle. The texts of one end run
// along the branch from that end, turned to read left to right (or upward on a vertical line), the
// first above the line, the second under it, the next ones further out, each group on one segment and
// within the half of the branch at its end; they stand at the first place from the node where they
// cover none of the boxes already taken (node symbols, node texts, texts of branches placed before),
// else where they cover the least.

#include "engine/graphics/graphics_drawing.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velto::engine {

// A text's width estimate per unit of height and per letter (a sans-serif font).
inline constexpr double kTextWidthPerHeight = 0.6;

// A text's rectangle, turned with it: its corners counter-clockwise and the upright box around them.
struct TextBox {
  DrawingPoint corners[4];
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
TextBox upright_box(double x0, double y0, double x1, double y1);
// Whether two rectangles share more than an edge.
bool boxes_overlap(const TextBox& a, const TextBox& b);

// Boxes taken on a drawing, found by a grid of cells.
class TextBoxIndex {
 public:
  void add(const TextBox& box);
  // How much of the given box the boxes taken cover: the upright overlap of each one that it meets.
  double covered(const TextBox& box) const;

 private:
  template <class F>
  void for_cells(const TextBox& box, F&& f) const;
  // Whether the box spans more cells than a text of a sane size can: such boxes are kept apart and
  // met by every query, so a huge text costs one entry, not one per cell under it.
  static bool oversized(const TextBox& box);

  std::vector<TextBox> boxes_;
  std::vector<std::size_t> oversized_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> cells_;
  // The last query that met each box, so a box in several cells counts once.
  mutable std::vector<std::uint64_t> met_;
  mutable std::uint64_t query_ = 0;
};

enum class BranchEnd { start, middle, end };
BranchEnd branch_end_of(std::string_view field);

double text_width(const DrawnText& text);
// The rectangle of a text, turned by its angle.
TextBox text_box(const DrawnText& text);

// Places the texts of one end of a branch drawn through `points` (their text, height and colour set),
// takes their boxes in the index and appends them to `out`.
void place_branch_texts(const std::vector<DrawingPoint>& points, BranchEnd end, std::vector<DrawnText> texts,
                        TextBoxIndex& taken, std::vector<DrawnText>& out);

}  // namespace velto::engine
