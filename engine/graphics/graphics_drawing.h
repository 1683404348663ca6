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

#include <cstddef>
#include <cstdint>
#include <optional>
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
// The most graphics elements (rows of graph_node and graph_vetv together) a drawing is made of. The
// largest regional schemes hold some tens of thousands; at 50,000 one picture takes 2.5 s and 45 MB
// of SVG, and its EMF for the document of figures takes Inkscape about two minutes and 6 GB (memory
// and time grow in proportion). Every situation drawn repeats it, so more is refused as a wrong file.
inline constexpr std::size_t kMaxGraphicsElements = 50'000;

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

// "в таблицах graph_node и graph_vetv {n} строк ({nodes} и {branches}), …" when a drawing
// cannot be made of that many elements; nothing when it can.
std::optional<std::string> too_many_graphics_elements(std::size_t nodes, std::size_t branches);

// Builds the drawing from the workspace's graphics tables; the caller has checked that graph_node
// exists. RastrEngineError naming the table, row and column of a value beyond the drawing's extent, or
// more graphics elements than kMaxGraphicsElements.
GraphicsDrawing build_graphics_drawing(Workspace& workspace);

}  // namespace velto::engine
