#pragma once
// One renderer per drawn DXF type: each appends the SVG elements of one entity to a parent element,
// in canvas coordinates of the transformer. Lines and polylines are clipped to the area; circles,
// arcs and texts are not (the cropped canvas cuts them).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/coordinate_transformer.h"
#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

class EntityRenderer {
 public:
  EntityRenderer(const CoordinateTransformer& transformer, const Bounds& bounds)
      : transformer_(transformer), bounds_(bounds) {}
  virtual ~EntityRenderer() = default;

  virtual void render(const DxfEntity& entity, pugi::xml_node parent, const std::string& color,
                      const std::optional<std::string>& dash_array, double text_scale = 1.0) = 0;

 protected:
  // `stroke` and, when there is one, `stroke-dasharray`.
  static void set_stroke(pugi::xml_node element, const std::string& color, const std::optional<std::string>& dash);

  const CoordinateTransformer& transformer_;
  const Bounds& bounds_;
};

class LineRenderer : public EntityRenderer {
 public:
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;
};

class CircleRenderer : public EntityRenderer {
 public:
  static constexpr double MIN_RADIUS = 0.5;
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;
};

class ArcRenderer : public EntityRenderer {
 public:
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;
};

class TextRenderer : public EntityRenderer {
 public:
  static constexpr double MIN_FONT_SIZE = 6;
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;
};

class MTextRenderer : public EntityRenderer {
 public:
  static constexpr double MIN_FONT_SIZE = 6;
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;
};

// Draws a vertex list as one path of straight pieces clipped to the area.
class PolylineRendererBase : public EntityRenderer {
 public:
  using EntityRenderer::EntityRenderer;
  void render(const DxfEntity&, pugi::xml_node, const std::string&, const std::optional<std::string>&,
              double = 1.0) override;

  // The pieces of a vertex list inside the area, each of two points or more; a polyline that leaves
  // and comes back gives a new piece.
  static std::vector<std::vector<DxfPoint>> clip_into_pieces(const std::vector<DxfPoint>& points,
                                                             const Bounds& bounds);

 protected:
  virtual const std::vector<DxfPoint>& vertices(const DxfEntity& entity) const = 0;
};

class LWPolylineRenderer : public PolylineRendererBase {
 public:
  using PolylineRendererBase::PolylineRendererBase;

 protected:
  const std::vector<DxfPoint>& vertices(const DxfEntity& entity) const override { return entity.points; }
};

class PolylineRenderer : public PolylineRendererBase {
 public:
  using PolylineRendererBase::PolylineRendererBase;

 protected:
  const std::vector<DxfPoint>& vertices(const DxfEntity& entity) const override { return entity.points; }
};

class RendererFactory {
 public:
  // A new renderer for the type, or null (debug log "Нет рендерера для типа сущности: {type}").
  static std::unique_ptr<EntityRenderer> create_renderer(std::string_view type, const CoordinateTransformer& transformer,
                                                         const Bounds& bounds);
  static std::vector<std::string> supported_types();
};

}  // namespace velto::dxf
