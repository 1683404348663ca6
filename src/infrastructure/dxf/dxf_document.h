#pragma once
// A DXF drawing as the renderer needs it: the model-space entities in file order with their geometry
// and display attributes, the layer table and the line-type table. Texts are UTF-8.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::dxf {

inline constexpr int kAciByBlock = 0;
inline constexpr int kAciByLayer = 256;

struct DxfPoint {
  double x = 0, y = 0;
};

// One entity. Only the fields of its type are filled; other types keep just their type name.
struct DxfEntity {
  std::string type;  // "LINE", "CIRCLE", "ARC", "TEXT", "MTEXT", "LWPOLYLINE", "POLYLINE", "INSERT", ...
  std::string layer = "0";
  int color = kAciByLayer;               // colour index (ACI)
  std::optional<std::uint32_t> true_color;  // 0xRRGGBB (group 420)
  std::string linetype = "BYLAYER";

  DxfPoint start, end;                        // LINE
  DxfPoint center;                            // CIRCLE, ARC
  double radius = 0;                          // CIRCLE, ARC
  double start_angle = 0, end_angle = 0;      // ARC, degrees
  DxfPoint insert;                            // TEXT, MTEXT
  double height = 0;                          // TEXT, MTEXT (character height)
  double rotation = 0;                        // TEXT, MTEXT, degrees
  int h_align = 0;                            // TEXT: 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit
  int v_align = 0;                            // TEXT: 0 baseline, 1 bottom, 2 middle, 3 top
  DxfPoint align_point;                       // TEXT: the point an alignment other than 0/0 refers to
  std::string text;                           // TEXT as stored; MTEXT with its formatting codes
  std::vector<DxfPoint> points;               // LWPOLYLINE points, POLYLINE vertex locations
  bool closed = false;                        // LWPOLYLINE, POLYLINE
};

struct DxfLayer {
  int color = 7;  // negative: the layer is off
  std::optional<std::uint32_t> true_color;
  std::string linetype = "CONTINUOUS";
};

// Table names are case-insensitive: both tables are keyed by the upper-case name (table_key).
struct DxfDocument {
  std::vector<DxfEntity> entities;  // model space, file order
  std::map<std::string, DxfLayer> layers;
  std::map<std::string, std::vector<double>> linetypes;  // elements: dash > 0, gap < 0, dot 0

  const DxfLayer* layer(std::string_view name) const;
  const std::vector<double>* linetype(std::string_view name) const;
};

std::string table_key(std::string_view name);

// Entities of one drawing chosen for a picture, with the drawing that holds them and its tables.
struct EntityList {
  std::shared_ptr<const DxfDocument> document;
  std::vector<const DxfEntity*> entities;

  std::size_t size() const { return entities.size(); }
  bool empty() const { return entities.empty(); }
};

}  // namespace velto::dxf
