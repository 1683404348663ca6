#pragma once
// The network graphics of a workspace as a plain drawing in DXF coordinates, ready to be written.
//
// Coordinates: a graphics position (k_x, k_y) in grid steps, y downward, becomes
//   X = (k_x + 10)·2,  Y = −(k_y − 140)·2.
// Nodes: a point node (npri 0) is a circle of radius 0.5; a bar node (npri > 0) a line from k_x to
// k_x + npri. Branches (graph_vetv): a polyline from the ip node through its nizg bends (izg1 … izg4,
// relative to the ip node) to the iq node; an end at a bar meets the bar at the x of the neighbouring
// point, held within the bar. Nodes and the branches at their ip take the graph_unom colour of the
// nominal voltage nearest to their uhom (black without graph_unom rows).
// Texts: the rows of profile 0 of graph_settext (rows 0–13; slots 0–6 node fields, 7–12 branch fields)
// with zapret = 0 and a field the table has, in the row's colour, sy / kTextSizePerUnit drawing units
// high. A node's texts stand one unit right of the node, one line under another; a branch's texts
// along the branch by the end their field belongs to (branch_text_layout.h), clear of the node texts.
// Empty values are left out.
// Colours are kept as DXF true colours (red·65536 + green·256 + blue); the tables store
// red + 256·green + 65536·blue.

#include <cstdint>
#include <string>
#include <vector>

namespace velto::engine {

class Workspace;

inline constexpr double kPointNodeRadius = 0.5;
inline constexpr double kTextSizePerUnit = 25.0;
// The extent of a drawing: grid positions, bar lengths and bends beyond it, and texts larger than
// kMaxTextSize (a text 100 drawing units high), are refused as a damaged graphics file.
inline constexpr double kMaxGridCoordinate = 1e6;
inline constexpr double kMaxTextSize = 100 * kTextSizePerUnit;

struct DrawingPoint {
  double x = 0, y = 0;
};

struct DrawnLine {
  DrawingPoint from, to;
  int colour = 0;
};
struct DrawnCircle {
  DrawingPoint centre;
  double radius = kPointNodeRadius;
  int colour = 0;
};
struct DrawnPolyline {
  std::vector<DrawingPoint> points;
  int colour = 0;
};
struct DrawnText {
  DrawingPoint at;  // the start of the baseline
  double height = 1;
  std::string text;  // UTF-8
  int colour = 0;
  double angle = 0;  // of the baseline, radians counter-clockwise
};

struct GraphicsDrawing {
  std::vector<DrawnLine> lines;
  std::vector<DrawnCircle> circles;
  std::vector<DrawnPolyline> polylines;
  std::vector<DrawnText> texts;
};

// DXF true colour of a colour as the graphics tables store it.
int dxf_true_colour(std::int64_t stored);
// The drawing point of a graphics position.
DrawingPoint drawing_point(double k_x, double k_y);

// Builds the drawing from the workspace's graphics tables; the caller has checked that graph_node
// exists. RastrEngineError naming the table, row and column of a value beyond the drawing's extent.
GraphicsDrawing build_graphics_drawing(Workspace& workspace);

}  // namespace velto::engine
