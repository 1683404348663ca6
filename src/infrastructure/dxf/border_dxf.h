#pragma once
// Drawing areas from the area parameters of the drawing panels ("ny=1,2; border=1", "selection=sel",
// "wx=…; wy=…; width=…; height=…"): BorderDXFManager picks the parser, the parser gives the DXF area
// and the default picture width. Areas come from the node positions of the model's graphics
// (graph_node), not from the extents of the exported DXF, which can take in objects outside the
// network drawing.
//
//   const auto parser = BorderDXFManager::get_parser(text::parameters_from_text("ny=1,3"), model);
//   const auto area = apply_border(parser->get_bounds(), parameters);  // widened by border=…

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text/parameter_text.h"
#include "infrastructure/dxf/bounds.h"

namespace velto::rastr {
class RastrModel;
}

namespace velto::dxf {

using NodeSet = std::set<std::int64_t>;

// Default width of a picture without an area (the whole DXF drawing).
inline constexpr int kWholeDrawingWidthMm = 300;

class BaseBorderParser {
 public:
  BaseBorderParser(text::ParameterMap parameters, rastr::RastrModel& model);
  virtual ~BaseBorderParser() = default;
  BaseBorderParser(const BaseBorderParser&) = delete;
  BaseBorderParser& operator=(const BaseBorderParser&) = delete;

  // The area, computed once; nothing means the whole DXF drawing.
  const std::optional<Bounds>& get_bounds();
  // The default picture width in whole millimetres, computed once.
  int get_width_mm();

  // The area covering the graphic nodes of the set (all nodes without a set); nothing when none is
  // on the graphics. A node drawn as a bar (npri > 0) reaches to k_x + npri.
  std::optional<Bounds> get_bounds_from_rm_grf(const std::optional<NodeSet>& nodes = std::nullopt);

  virtual std::string_view name() const = 0;

 protected:
  virtual std::optional<Bounds> compute_bounds() = 0;
  virtual int compute_width_mm();

  const text::ParameterMap& parameters() const { return parameters_; }
  rastr::RastrModel& model() const { return *model_; }

 private:
  text::ParameterMap parameters_;
  rastr::RastrModel* model_;
  std::optional<std::optional<Bounds>> bounds_;
  std::optional<int> width_mm_;
};

// No ny, wx or selection: the whole graphics of the model.
class EmptyParser : public BaseBorderParser {
 public:
  using BaseBorderParser::BaseBorderParser;
  static bool can_parse(const text::ParameterMap& parameters);
  std::string_view name() const override { return "EmptyParser"; }

 protected:
  std::optional<Bounds> compute_bounds() override;
};

// wx, wy, width and height: a frame of the graphics.
class FrameParser : public BaseBorderParser {
 public:
  using BaseBorderParser::BaseBorderParser;
  static bool can_parse(const text::ParameterMap& parameters);
  std::string_view name() const override { return "FrameParser"; }

 protected:
  std::optional<Bounds> compute_bounds() override;
};

// selection: the nodes and branches marked in the model (sel).
class SelectedNodesParser : public BaseBorderParser {
 public:
  using BaseBorderParser::BaseBorderParser;
  static bool can_parse(const text::ParameterMap& parameters);
  std::string_view name() const override { return "SelectedNodesParser"; }

 protected:
  std::optional<Bounds> compute_bounds() override;
};

// ny: the listed node numbers.
class NodesParser : public BaseBorderParser {
 public:
  using BaseBorderParser::BaseBorderParser;
  static bool can_parse(const text::ParameterMap& parameters);
  std::string_view name() const override { return "NodesParser"; }

 protected:
  std::optional<Bounds> compute_bounds() override;
};

class BorderDXFManager {
 public:
  // The first parser whose test holds, in the order empty, frame, selection, nodes; ValueError
  // "Не удалось определить парсер для параметров: {parameters}" when none does.
  static std::unique_ptr<BaseBorderParser> get_parser(const text::ParameterMap& parameters, rastr::RastrModel& model);

  // Ready-made parameter lines by group title, as the drawing panels offer them.
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& EXAMPLES();
};

// The value of `border` (0 when absent; ValueError when not a whole number).
std::int64_t border_steps(const text::ParameterMap& parameters);
// The area widened by 2 × border drawing units on every side (one graphics grid step per unit of border);
// nothing stays nothing.
std::optional<Bounds> apply_border(const std::optional<Bounds>& bounds, const text::ParameterMap& parameters);

}  // namespace velto::dxf
