#pragma once
// An ASCII DXF drawing of version R2010 (AC1024), written from scratch: the libraries at hand write
// only older versions and know no layer transparency. It holds what a map needs: layers with true
// colour and transparency, lightweight polylines, circles, solid hatches, multiline texts and raster
// images with their definitions. Handles and owners are assigned as items are added; texts are UTF-8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto::dxf {

struct Point2 {
  double x = 0, y = 0;
};

inline constexpr int kColorByLayer = 256;

struct LayerStyle {
  int color_index = 7;
  std::optional<std::uint32_t> true_color;  // 0xRRGGBB
  std::optional<double> transparency;       // 0 opaque … 1 invisible
};

// Attachment point of a multiline text (group 71).
enum class Attachment {
  top_left = 1,
  top_center = 2,
  top_right = 3,
  middle_left = 4,
  middle_center = 5,
  middle_right = 6,
  bottom_left = 7,
  bottom_center = 8,
  bottom_right = 9,
};

struct LineEdge {
  Point2 start, end;
};
// Angles in degrees, counter-clockwise.
struct ArcEdge {
  Point2 center;
  double radius = 0;
  double start_angle = 0, end_angle = 360;
};
using HatchEdge = std::variant<LineEdge, ArcEdge>;

struct MText {
  std::string text;  // plain text; line breaks become paragraph breaks
  Point2 insert;
  double height = 1;
  Attachment attachment = Attachment::top_left;
  double rotation = 0;  // degrees
};

class R2010Document {
 public:
  R2010Document();

  // A header variable holding text (group 3), e.g. "$DWGCODEPAGE".
  void set_header_text(std::string_view name, std::string_view value);
  // The font file of the text style "Standard".
  void set_standard_font(std::string_view font);

  // Adds a layer, or restyles it when it exists; layer "0" is always there.
  void add_layer(std::string_view name, const LayerStyle& style = {});
  void set_layer_transparency(std::string_view name, double transparency);
  bool has_layer(std::string_view name) const;
  const LayerStyle* layer_style(std::string_view name) const;
  // Layer names in table order.
  std::vector<std::string> layer_names() const;

  void add_lwpolyline(const std::vector<Point2>& points, std::string_view layer, bool closed = false,
                      std::optional<double> constant_width = std::nullopt);
  void add_circle(Point2 center, double radius, std::string_view layer);
  // A solid hatch with one boundary loop made of the edges.
  void add_solid_hatch(const std::vector<HatchEdge>& edges, std::string_view layer, int color_index = kColorByLayer);
  void add_mtext(const MText& text, std::string_view layer);

  // An image definition for a raster file of the given pixel size, named as `file_name` says;
  // answers its handle for add_image.
  std::string add_image_definition(std::string_view file_name, int width_px, int height_px);
  // An image of that definition with its lower left corner at `insert`, `width` × `height` drawing units.
  void add_image(const std::string& definition, Point2 insert, double width, double height, std::string_view layer);

  // Model-space entities so far.
  std::size_t entity_count() const { return entities_.size(); }

  std::string to_text() const;
  // Through a temporary file and a rename.
  void save(const std::filesystem::path& path) const;

 private:
  struct Layer {
    std::string name;
    LayerStyle style;
    std::string handle;
  };
  struct ImageDefinition {
    std::string handle;
    std::string file_name;
    int width_px = 0, height_px = 0;
    std::vector<std::string> reactors;
  };
  struct Entity {
    std::string type;
    std::string layer;
    std::string body;  // the groups after the common entity groups
  };

  std::string next_handle();
  Layer* find_layer(std::string_view name);
  const Layer* find_layer(std::string_view name) const;
  void add_entity(std::string type, std::string_view layer, std::string body, std::string handle = {});

  std::uint64_t handle_seed_ = 0x100;
  std::vector<std::pair<std::string, std::string>> header_texts_;
  std::string standard_font_ = "txt";
  std::vector<Layer> layers_;
  std::vector<ImageDefinition> images_;
  std::vector<std::pair<std::string, Entity>> entities_;  // handle → entity
};

}  // namespace velto::dxf
