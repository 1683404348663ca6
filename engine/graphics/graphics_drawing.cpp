/*
 * Turns the graphics tables of a workspace into lines, circles, polylines and texts in DXF
 * coordinates. The tables are first read into plain row structs, with positions and text sizes
 * checked on the way, then joined by number to the model's node and vetv rows, which supply
 * voltages and display texts. Nodes are drawn before branches, because branches find their ends
 * among the nodes and their texts are placed against the boxes that node symbols and texts have
 * taken. While texts are fetched, a table's selection is widened to all rows and then put back.
 */
#include "engine/graphics/graphics_drawing.h"

#include "engine/graphics/branch_text_layout.h"
#include "core/log/log.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/calc/column_access.h"
#include "engine/store/cell_convert.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

namespace velto::engine {

namespace {

const auto& graphics_drawing_logger() {
  static const auto log = velto::log::get("velto.engine.graphics");
  return log;
}

constexpr std::size_t kProfileRows = 14;
constexpr std::size_t kFirstBranchSlot = 7;
constexpr std::size_t kLastBranchSlot = 12;
// Bounds both the bends array and the izg columns read; nizg is clamped to it, so loops over a
// branch's bends stay inside the array.
constexpr int kMaxBends = 4;
constexpr double kTextLineSpacing = 1.2;
constexpr double kTextOffset = 1.0;
// Half the height of the box a bar reserves against texts; the bar itself is drawn as a plain
// line.
constexpr double kDrawingBarHalfThickness = 0.2;

// One graph_node row in grid steps. npri is the bar length; zero or less makes a point node.
struct GraphNode {
  std::int64_t ny = 0;
  double k_x = 0, k_y = 0, npri = 0;
};

// One graph_vetv row. Bend k lies at bends[2k] and bends[2k + 1] as an x, y offset from the ip
// node; only the first nizg pairs are checked and drawn.
struct GraphBranch {
  std::int64_t ip = 0, iq = 0, np = 0;
  int nizg = 0;
  double bends[2 * kMaxBends] = {};
};

// One shown graph_settext row: the model column to print, the text height in drawing units and the
// DXF true colour.
struct TextLayer {
  std::string field;
  double height = 1;
  int colour = 0;
};

using BranchKey = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// The result has one entry for each table row, so callers index it by row number without a length
// check.
std::vector<double> numbers_or(const Table& table, const char* column, double fallback) {
  std::vector<double> out(table.rows());
  calc::read_column_by(table, column, fallback, [&](std::size_t i, double v) { out[i] = v; });
  return out;
}

// A value of the graphics tables that no drawing can hold (a crafted or damaged file) is refused with
// its table, row and column before it costs memory or time, or reaches the DXF.
void check_in_extent(const char* table, std::size_t row, const std::string& column, double value, double low,
                     double high) {
  // Written as a test for being inside, so that NaN, which fails both comparisons, is refused as
  // well.
  if (value >= low && value <= high) return;
  throw RastrEngineError(fmt::format("Графика: таблица {}, строка {}: {} = {} вне допустимой области рисунка "
                                     "(от {} до {})",
                                     table, row + 1, column, value, low, high));
}

std::vector<GraphNode> read_graph_nodes(const Table& t) {
  const auto ny = numbers_or(t, "ny", 0), x = numbers_or(t, "k_x", 0), y = numbers_or(t, "k_y", 0),
             npri = numbers_or(t, "npri", 0);
  std::vector<GraphNode> nodes(t.rows());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    check_in_extent("graph_node", i, "k_x", x[i], -kMaxGridCoordinate, kMaxGridCoordinate);
    check_in_extent("graph_node", i, "k_y", y[i], -kMaxGridCoordinate, kMaxGridCoordinate);
    // A negative length within the range passes and is later drawn as a point node, since a bar
    // needs npri > 0.
    check_in_extent("graph_node", i, "npri", npri[i], -kMaxGridCoordinate, kMaxGridCoordinate);
    nodes[i] = {static_cast<std::int64_t>(ny[i]), x[i], y[i], npri[i]};
  }
  return nodes;
}

// Fills the rows in two passes: keys and bend counts first, then the bend columns one at a time,
// because the extent check needs nizg. Without graph_vetv the result is empty and only nodes are
// drawn.
std::vector<GraphBranch> read_graph_branches(const Table* t) {
  if (!t) return {};
  std::vector<GraphBranch> branches(t->rows());
  const auto ip = numbers_or(*t, "ip", 0), iq = numbers_or(*t, "iq", 0), np = numbers_or(*t, "np", 0),
             nizg = numbers_or(*t, "nizg", 0);
  for (std::size_t i = 0; i < branches.size(); ++i) {
    auto& b = branches[i];
    b.ip = static_cast<std::int64_t>(ip[i]);
    b.iq = static_cast<std::int64_t>(iq[i]);
    b.np = static_cast<std::int64_t>(np[i]);
    // A stored 7 becomes 4 and a stored -1 becomes 0.
    b.nizg = std::clamp(static_cast<int>(nizg[i]), 0, kMaxBends);
  }
  for (int k = 0; k < kMaxBends; ++k)
    for (const char axis : {'x', 'y'}) {
      // k = 0 reads izg1_x and izg1_y into bends[0] and bends[1]; k = 3 ends with izg4_y in
      // bends[7].
      const std::string column = fmt::format("izg{}_{}", k + 1, axis);
      const auto values = numbers_or(*t, column.c_str(), 0);
      for (std::size_t i = 0; i < branches.size(); ++i) {
        // Values beyond nizg may be leftovers outside the extent; they are kept but not refused,
        // as branch_points does not read them.
        if (k < branches[i].nizg)
          check_in_extent("graph_vetv", i, column, values[i], -kMaxGridCoordinate, kMaxGridCoordinate);
        branches[i].bends[2 * k + (axis == 'y')] = values[i];
      }
    }
  return branches;
}

// A graph_vetv without np tells parallel branches apart by their order: the k-th row of two ends
// stands for the k-th model branch of those ends.
void number_parallels_by_order(std::vector<GraphBranch>& branches, const std::vector<double>& ip,
                               const std::vector<double>& iq, const std::vector<double>& np) {
  // Example: model rows 5–8 with np 1 and 2 give the list {1, 2}. The first graph_vetv row 5–8
  // then gets np 1, the second np 2, and a third keeps the np it was read with. The key follows
  // the stored direction, so 8–5 is counted apart from 5–8.
  std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::int64_t>> parallels;
  for (std::size_t r = 0; r < ip.size(); ++r)
    parallels[{static_cast<std::int64_t>(ip[r]), static_cast<std::int64_t>(iq[r])}].push_back(static_cast<std::int64_t>(np[r]));
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> met;
  for (auto& b : branches) {
    const auto it = parallels.find({b.ip, b.iq});
    const std::size_t k = met[{b.ip, b.iq}]++;
    if (it != parallels.end() && k < it->second.size()) b.np = it->second[k];
  }
}

// The graph_unom colour of the nominal voltage nearest to each voltage asked.
class VoltageColours {
 public:
  explicit VoltageColours(const Table* t) {
    if (!t) return;
    const auto unom = numbers_or(*t, "unom", 0), colour = numbers_or(*t, "color", 0);
    for (std::size_t i = 0; i < unom.size(); ++i) rows_.emplace_back(unom[i], dxf_true_colour(static_cast<std::int64_t>(colour[i])));
  }
  int of(double uhom) const {
    // With rows for 110 and 220, a voltage of 115 is 5 from the first and 105 from the second and
    // takes the colour of 110. The comparison is strict, so of two equally near rows the earlier
    // wins; without rows the result stays 0, black.
    int best = 0;
    double distance = INFINITY;
    for (const auto& [unom, colour] : rows_)
      if (std::abs(unom - uhom) < distance) distance = std::abs(unom - uhom), best = colour;
    return best;
  }

 private:
  std::vector<std::pair<double, int>> rows_;
};

// Profile 0 of graph_settext: node slots 0–6 and branch slots 7–12 shown (zapret 0).
void read_text_layers(const Table* t, std::vector<TextLayer>& node_layers, std::vector<TextLayer>& branch_layers) {
  if (!t) return;
  const Column* field = t->find_column("tip");
  // The slots are read through texts(), so a tip column of another storage yields no layers.
  if (!field || field->storage() != Storage::Text) return;
  // The fallback of 1 for zapret means hidden: where it applies, the slot is not shown.
  const auto sy = numbers_or(*t, "sy", kTextSizePerUnit), colour = numbers_or(*t, "color", 0),
             zapret = numbers_or(*t, "zapret", 1);
  // Rows after the first 14 are outside profile 0. Slot 13 is inside it but past kLastBranchSlot,
  // so it is passed over.
  for (std::size_t slot = 0; slot < std::min(kProfileRows, t->rows()); ++slot) {
    if (zapret[slot] != 0 || field->texts()[slot].empty() || slot > kLastBranchSlot) continue;
    check_in_extent("graph_settext", slot, "sy", sy[slot], 0, kMaxTextSize);
    // With 25 size units to a drawing unit, sy 50 gives a text 2 units high.
    TextLayer layer{field->texts()[slot], sy[slot] / kTextSizePerUnit, dxf_true_colour(static_cast<std::int64_t>(colour[slot]))};
    (slot < kFirstBranchSlot ? node_layers : branch_layers).push_back(std::move(layer));
  }
}

std::string display_text(const Value& value, const ColumnDef& def) {
  if (const auto* d = std::get_if<double>(&value)) {
    if (!std::isfinite(*d)) return {};
    return def.precision > 0 ? fmt::format("{:.{}f}", *d, def.precision) : number_text(*d);
  }
  return velto::as_text(value);
}

// Display texts of some columns in every row of a table, whatever its selection; a column the table
// lacks is left out (its layer shows nothing).
std::vector<std::vector<std::string>> column_texts(Workspace& ws, Table& table, const std::vector<TextLayer>& layers,
                                                   std::vector<char>& present) {
  // present is indexed by layer, but a result row holds only the columns found. Layers A, B, C
  // with B missing give present {1, 0, 1} and two texts a row, with C at index 1, so callers must
  // count present layers separately.
  present.assign(layers.size(), 0);
  std::string columns;
  std::vector<const ColumnDef*> defs;
  for (std::size_t k = 0; k < layers.size(); ++k) {
    const int c = table.find(layers[k].field);
    if (c < 0) continue;
    present[k] = 1;
    columns += (columns.empty() ? "" : ",") + layers[k].field;
    defs.push_back(&table.column(c).def());
  }
  std::vector<std::vector<std::string>> texts(table.rows());
  if (columns.empty()) return texts;
  // The texts are later looked up by table row number, so every row has to be exported. The
  // selection belongs to the user of the workspace, hence the copy, put back after success and
  // after an exception alike.
  const RowSelection kept = table.selection();
  table.selection().select_all();
  Rows rows;
  try {
    rows = ws.write_safe_array(table, columns);
  } catch (...) {
    table.selection() = kept;
    throw;
  }
  table.selection() = kept;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t k = 0; k < rows[r].size(); ++k) texts[r].push_back(display_text(rows[r][k], *defs[k]));
  return texts;
}

double grid_to_drawing(double v) { return v * 2; }

// Where a branch meets a node, toward a point at grid x `toward`.
std::pair<double, double> attach(const GraphNode& n, double toward) {
  // A bar can be met anywhere along its length: with k_x 10 and npri 6, toward 12 gives 12 and
  // toward 20 gives 16. A point node is met at its own position.
  if (n.npri > 0) return {std::clamp(toward, n.k_x, n.k_x + n.npri), n.k_y};
  return {n.k_x, n.k_y};
}

double centre_x(const GraphNode& n) { return n.npri > 0 ? n.k_x + n.npri / 2 : n.k_x; }

std::vector<DrawingPoint> branch_points(const GraphBranch& b, const GraphNode& from, const GraphNode& to) {
  std::vector<std::pair<double, double>> bends;
  for (int k = 0; k < b.nizg; ++k) bends.emplace_back(from.k_x + b.bends[2 * k], from.k_y + b.bends[2 * k + 1]);
  std::pair<double, double> start, end;
  if (!bends.empty()) {
    start = attach(from, bends.front().first);
    end = attach(to, bends.back().first);
  } else {
    // Without bends each end is aimed at the other: the centre of `to` is held within `from`, that
    // x within `to`, and the result within `from` again. Bars 0–10 and 6–20: the centre 13 becomes
    // 10, which lies on both, so the branch runs vertically. Bars that overlap in x share one x
    // this way.
    end = attach(to, attach(from, centre_x(to)).first);
    start = attach(from, end.first);
  }
  std::vector<DrawingPoint> points;
  points.push_back(drawing_point(start.first, start.second));
  for (const auto& [x, y] : bends) points.push_back(drawing_point(x, y));
  points.push_back(drawing_point(end.first, end.second));
  return points;
}

}  // namespace

// Swaps the red and blue bytes and drops all bits above the lower 24: a stored 255, pure red in
// the tables, becomes 16711680.
int dxf_true_colour(std::int64_t stored) {
  const auto v = static_cast<std::uint32_t>(stored) & 0xFFFFFFu;
  const std::uint32_t red = v & 0xFF, green = (v >> 8) & 0xFF, blue = (v >> 16) & 0xFF;
  return static_cast<int>((red << 16) | (green << 8) | blue);
}

// Grid (0, 0) becomes (20, 280); y is negated because it grows downward in the grid and upward in
// the drawing.
DrawingPoint drawing_point(double k_x, double k_y) { return {grid_to_drawing(k_x + 10), -grid_to_drawing(k_y - 140)}; }

// The limit is inclusive: 50,000 rows pass and 50,001 give the message. The text carries no
// prefix; build_graphics_drawing adds its own.
std::optional<std::string> too_many_graphics_elements(std::size_t nodes, std::size_t branches) {
  if (nodes + branches <= kMaxGraphicsElements) return std::nullopt;
  return fmt::format("в таблицах graph_node и graph_vetv {} строк ({} и {}), рисунок схемы строится не больше "
                     "чем из {} узлов и ветвей",
                     nodes + branches, nodes, branches, kMaxGraphicsElements);
}

GraphicsDrawing build_graphics_drawing(Workspace& ws) {
  GraphicsDrawing drawing;
  const auto rows_of = [&](const char* table) {
    const Table* t = ws.store().find_table(table);
    return t ? t->rows() : std::size_t{0};
  };
  // Needs only the row counts, so an oversized file is refused before its columns are copied into
  // memory.
  if (auto refusal = too_many_graphics_elements(rows_of("graph_node"), rows_of("graph_vetv")))
    throw RastrEngineError("Графика: " + *refusal);
  const auto nodes = read_graph_nodes(ws.table("graph_node"));
  const Table* graph_vetv = ws.store().find_table("graph_vetv");
  auto branches = read_graph_branches(graph_vetv);
  const VoltageColours colours(ws.store().find_table("graph_unom"));
  std::vector<TextLayer> node_layers, branch_layers;
  read_text_layers(ws.store().find_table("graph_settext"), node_layers, branch_layers);

  // The model's node and branch rows of the graphics elements.
  Table* node_table = ws.store().find_table("node");
  Table* branch_table = ws.store().find_table("vetv");
  std::unordered_map<std::int64_t, std::size_t> node_row;
  std::vector<double> uhom;
  if (node_table) {
    const auto ny = numbers_or(*node_table, "ny", 0);
    uhom = numbers_or(*node_table, "uhom", 0);
    // emplace keeps the first row when a number repeats; later duplicates are ignored.
    for (std::size_t i = 0; i < ny.size(); ++i) node_row.emplace(static_cast<std::int64_t>(ny[i]), i);
  }
  std::map<BranchKey, std::size_t> branch_row;
  if (branch_table) {
    const auto ip = numbers_or(*branch_table, "ip", 0), iq = numbers_or(*branch_table, "iq", 0),
               np = numbers_or(*branch_table, "np", 0);
    for (std::size_t i = 0; i < ip.size(); ++i)
      branch_row.emplace(BranchKey{static_cast<std::int64_t>(ip[i]), static_cast<std::int64_t>(iq[i]),
                                   static_cast<std::int64_t>(np[i])},
                         i);
    // Must run before the branch loop, which finds the model row by the full key, np included.
    if (graph_vetv && !graph_vetv->find_column("np")) number_parallels_by_order(branches, ip, iq, np);
  }
  std::vector<char> node_present, branch_present;
  const auto node_texts =
      node_table ? column_texts(ws, *node_table, node_layers, node_present) : std::vector<std::vector<std::string>>{};
  const auto branch_texts = branch_table ? column_texts(ws, *branch_table, branch_layers, branch_present)
                                         : std::vector<std::vector<std::string>>{};
  // A node number the model lacks gives black, the same as a graph_unom without rows.
  auto colour_of = [&](std::int64_t ny) {
    const auto it = node_row.find(ny);
    return it == node_row.end() ? 0 : colours.of(uhom[it->second]);
  };

  // Node symbols and texts first: branch texts keep clear of them.
  TextBoxIndex taken;
  // Holds pointers into `nodes`, which is const and keeps its storage until the function ends.
  // When ny repeats, every row is drawn but branches attach to the first.
  std::unordered_map<std::int64_t, const GraphNode*> graph_node_of;
  for (const auto& n : nodes) {
    graph_node_of.emplace(n.ny, &n);
    const int colour = colour_of(n.ny);
    const DrawingPoint at = drawing_point(n.k_x, n.k_y);
    if (n.npri > 0) {
      const DrawingPoint end = drawing_point(n.k_x + n.npri, n.k_y);
      drawing.lines.push_back({at, end, colour});
      taken.add(upright_box(at.x, at.y - kDrawingBarHalfThickness, end.x, at.y + kDrawingBarHalfThickness));
    } else {
      drawing.circles.push_back({at, kPointNodeRadius, colour});
      taken.add(upright_box(at.x - kPointNodeRadius, at.y - kPointNodeRadius, at.x + kPointNodeRadius, at.y + kPointNodeRadius));
    }
    const auto row = node_row.find(n.ny);
    // Without a model row the symbol stays and only the texts are left out.
    if (row == node_row.end()) continue;
    int line = 0;
    for (std::size_t k = 0, column = 0; k < node_layers.size(); ++k) {
      if (!node_present[k]) continue;
      // column moves on even for an empty text, since the row is packed by present layers, while
      // line counts only texts shown, so an empty value leaves no gap in the stack.
      const std::string& text = node_texts[row->second][column++];
      if (text.empty()) continue;
      const auto& layer = node_layers[k];
      ++line;
      // For texts of height 1 the first baseline is 1.2 below the node and the second 2.4.
      drawing.texts.push_back({{at.x + kTextOffset, at.y - line * kTextLineSpacing * layer.height}, layer.height, text, layer.colour});
      taken.add(text_box(drawing.texts.back()));
    }
  }

  int skipped = 0;
  for (const auto& b : branches) {
    const auto from = graph_node_of.find(b.ip), to = graph_node_of.find(b.iq);
    // Both ends must be drawn nodes, as the polyline starts and ends at their positions.
    if (from == graph_node_of.end() || to == graph_node_of.end()) {
      ++skipped;
      continue;
    }
    const auto points = branch_points(b, *from->second, *to->second);
    // Added before the model lookup, so a branch that vetv lacks still gets its line, though no
    // texts.
    drawing.polylines.push_back({points, colour_of(b.ip)});
    const auto row = branch_row.find(BranchKey{b.ip, b.iq, b.np});
    if (row == branch_row.end()) continue;
    // Indexed by the BranchEnd value, which must therefore stay within 0 to 2. The texts go in
    // with an empty position, as their place along the branch is not known yet.
    std::vector<DrawnText> by_end[3];
    for (std::size_t k = 0, column = 0; k < branch_layers.size(); ++k) {
      if (!branch_present[k]) continue;
      const std::string& text = branch_texts[row->second][column++];
      if (text.empty()) continue;
      const auto& layer = branch_layers[k];
      by_end[static_cast<int>(branch_end_of(layer.field))].push_back({{}, layer.height, text, layer.colour});
    }
    for (const BranchEnd end : {BranchEnd::start, BranchEnd::end, BranchEnd::middle})
      place_branch_texts(points, end, std::move(by_end[static_cast<int>(end)]), taken, drawing.texts);
  }
  if (skipped > 0) VLOG_DEBUG(graphics_drawing_logger(), "Графика: ветвей без узлов на схеме {}", skipped);
  return drawing;
}

}  // namespace velto::engine
