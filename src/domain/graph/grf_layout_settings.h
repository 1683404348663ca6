#pragma once
// Constants of the automatic layout of a new graphics file, all in grid steps (y grows downwards).

namespace velto::graph {

struct GrfLayoutSettings {
  double v_step = 14;
  double column_step = 15;
  double trans_step = 15;
  double split_x = 6;
  double padding = 2;
  double band_height = 8;
  int barycenter_iterations = 20;
  int bus_min_branches = 3;
  double bus_half_width = 4;
  double min_bus_gap = 1;
  bool orthogonal_routing = false;
  double y_sign = 1;
  double trans_three_lv_offset_x = 6;
  double trans_three_lv_offset_y = 3;
  double target_gap = 12;
  double pull_gap = 40;
  double pull_damping = 0.5;
  double move_epsilon = 0.5;
  int overlap_iterations = 200;
  double geo_spread_factor = 3.0;
};

// The shared default every caller uses.
inline constexpr GrfLayoutSettings SETTINGS{};

// A point of the graphics grid.
struct GridPoint {
  double x = 0;
  double y = 0;
  bool operator==(const GridPoint&) const = default;
};

}  // namespace velto::graph
