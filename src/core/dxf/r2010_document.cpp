/*
 * Collects layers, entities and image definitions in memory and writes them as a text DXF drawing.
 * The add methods turn their arguments into group-code text at once and store it with a type, a
 * layer and a handle; the common entity groups are put in front only when the whole drawing is
 * written. Fixed objects have constant handles, while added ones draw from a shared counter, so
 * references between sections match. An image definition must be added before the images that use
 * it.
 */
#include "core/dxf/r2010_document.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/error/error.h"
#include "core/fs/file_io.h"

namespace velto::dxf {
namespace {

// Handles of the fixed parts of every drawing; items added later count up from 0x100.
constexpr const char* kBlockRecordTable = "1";
// Handles are hexadecimal text, so "1F" is 31. The fixed ones must differ from each other and stay
// below 100 hexadecimal, where the counter for added items starts. Other objects refer to them, so
// a constant has to be used both where its object is written and where it is pointed at.
constexpr const char* kLayerTable = "2";
constexpr const char* kStyleTable = "3";
constexpr const char* kLtypeTable = "5";
constexpr const char* kViewTable = "6";
constexpr const char* kUcsTable = "7";
constexpr const char* kVportTable = "8";
constexpr const char* kAppidTable = "9";
constexpr const char* kDimstyleTable = "A";
constexpr const char* kRootDictionary = "C";
constexpr const char* kGroupDictionary = "D";
constexpr const char* kLayerZero = "10";
constexpr const char* kStandardStyle = "11";
constexpr const char* kAppidAcad = "12";
constexpr const char* kAppidTransparency = "13";
constexpr const char* kLtypeByBlock = "14";
constexpr const char* kLtypeByLayer = "15";
constexpr const char* kLtypeContinuous = "16";
constexpr const char* kPaperSpaceRecord = "1B";
constexpr const char* kPaperSpaceBlock = "1C";
constexpr const char* kPaperSpaceEnd = "1D";
constexpr const char* kModelSpaceRecord = "1F";
constexpr const char* kModelSpaceBlock = "20";
constexpr const char* kModelSpaceEnd = "21";
constexpr const char* kStandardDimstyle = "27";
constexpr const char* kActiveVport = "29";
constexpr const char* kImageDictionary = "30";
constexpr const char* kRasterVariables = "31";

constexpr std::size_t kTextChunk = 250;

std::string number(double value) {
  // Infinity and NaN have no form in the file and become zero; negative zero also loses its sign
  // here.
  if (value == 0 || !std::isfinite(value)) return "0.0";
  std::string text = fmt::format("{}", value);
  // Whole numbers get a decimal part to read as reals: 3 becomes "3.0", while 2.5 and 1e+20 stay
  // as formatted.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// Builds the file's line pairs, a group code followed by its value. The methods return the object
// so that groups can be chained in the order they must appear.
class GroupCodes {
 public:
  GroupCodes& add(int code, std::string_view value) {
    // The code is right-aligned to three characters, so 0 is written as two spaces and the digit;
    // 1001 simply takes four.
    text_ += fmt::format("{:>3}\n", code);
    text_.append(value);
    text_ += '\n';
    return *this;
  }
  GroupCodes& add(int code, double value) { return add(code, std::string_view(number(value))); }
  // Separate from add(), where an integer would convert to double and be written as "70.0" instead
  // of "70".
  GroupCodes& add_int(int code, long long value) { return add(code, std::string_view(std::to_string(value))); }
  // Writes x, y and z under code, code + 10 and code + 20, so 10 also fills 20 and 30. Drawings
  // here are flat, hence z is 0.
  GroupCodes& point(int code, Point2 p) {
    add(code, p.x);
    add(code + 10, p.y);
    return add(code + 20, 0.0);
  }
  // Moves the text out, so the builder is finished after this call.
  std::string take() { return std::move(text_); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// MTEXT keeps "\", "{" and "}" for its codes; line breaks are paragraph breaks "\P".
std::string mtext_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (c == '\r') {
      // Skips the second half of a CR LF pair, which would otherwise give two paragraph breaks.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\P";
    } else if (c == '\n') {
      out += "\\P";
    } else {
      out += c;
    }
  }
  return out;
}

// Long texts go in chunks of at most 250 bytes (groups 3, the rest in group 1), never splitting a
// UTF-8 sequence or an escape.
void add_long_text(GroupCodes& groups, std::string_view text) {
  while (text.size() > kTextChunk) {
    // text[cut] is the first byte of the next chunk. If it is a UTF-8 continuation byte, the cut
    // moves back to the lead byte: a two-byte character at 249 and 250 makes the chunk 249 bytes
    // long.
    std::size_t cut = kTextChunk;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // Counts the backslashes right before the cut. An even run consists of complete escaped pairs;
    // an odd one ends in a backslash that starts an escape such as "\P", so that backslash moves
    // to the next chunk.
    std::size_t backslashes = 0;
    while (backslashes < cut && text[cut - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) --cut;
    groups.add(3, text.substr(0, cut));
    text.remove_prefix(cut);
  }
  // The last piece goes in group 1 even when it is empty, which closes the run of group 3 chunks.
  groups.add(1, text);
}

// Converts 0 (opaque) to 1 (invisible) into an opacity byte of 255 to 0 below a fixed high bit.
// For 0.5, 127.5 is cut to 127 and the result is 33554559. Values outside the range are clamped.
int transparency_value(double transparency) {
  const double t = std::clamp(transparency, 0.0, 1.0);
  return static_cast<int>((1.0 - t) * 255) | 0x02000000;
}

// Opens a symbol table; the caller writes the records, whose number should equal count, and the
// closing ENDTAB.
void table_head(GroupCodes& g, std::string_view name, std::string_view handle, std::size_t count) {
  g.add(0, "TABLE").add(2, name).add(5, handle).add(330, "0").add(100, "AcDbSymbolTable");
  g.add_int(70, static_cast<long long>(count));
}

void record_head(GroupCodes& g, std::string_view type, std::string_view handle, std::string_view owner,
                 std::string_view subclass) {
  g.add(0, type).add(5, handle).add(330, owner).add(100, "AcDbSymbolTableRecord").add(100, subclass);
}

// entity tells classes placed in the ENTITIES section from those that live in OBJECTS.
void class_entry(GroupCodes& g, std::string_view name, std::string_view cpp_name, int flags, bool entity) {
  g.add(0, "CLASS").add(1, name).add(2, cpp_name).add(3, "ISM").add_int(90, flags).add_int(91, 0);
  g.add_int(280, 0).add_int(281, entity ? 1 : 0);
}

}  // namespace

R2010Document::R2010Document() {
  // Layer "0" exists from the start with its fixed handle, so it does not use up a counter value.
  layers_.push_back(Layer{"0", {}, kLayerZero});
}

// Each call uses up a handle, even if the caller then drops it; gaps in the numbering do no harm.
std::string R2010Document::next_handle() { return fmt::format("{:X}", handle_seed_++); }

void R2010Document::set_header_text(std::string_view name, std::string_view value) {
  // Setting a name again replaces its value in place, so a variable appears once and keeps its
  // position in the header.
  for (auto& [key, text] : header_texts_) {
    if (key == name) {
      text = value;
      return;
    }
  }
  header_texts_.emplace_back(std::string(name), std::string(value));
}

void R2010Document::set_standard_font(std::string_view font) { standard_font_ = font; }

R2010Document::Layer* R2010Document::find_layer(std::string_view name) {
  for (auto& layer : layers_) {
    if (layer.name == name) return &layer;
  }
  return nullptr;
}

const R2010Document::Layer* R2010Document::find_layer(std::string_view name) const {
  // The search changes nothing, so dropping const to share it is harmless; the result is const
  // again.
  return const_cast<R2010Document*>(this)->find_layer(name);
}

void R2010Document::add_layer(std::string_view name, const LayerStyle& style) {
  if (Layer* layer = find_layer(name)) {
    // Replaces the whole style, including a transparency set earlier, but keeps the layer's handle
    // and position.
    layer->style = style;
    return;
  }
  layers_.push_back(Layer{std::string(name), style, next_handle()});
}

// Unlike add_entity, which creates a missing layer, this fails with a KeyError for an unknown
// name.
void R2010Document::set_layer_transparency(std::string_view name, double transparency) {
  Layer* layer = find_layer(name);
  if (layer == nullptr) throw KeyError("Нет слоя DXF: " + std::string(name));
  layer->style.transparency = transparency;
}

bool R2010Document::has_layer(std::string_view name) const { return find_layer(name) != nullptr; }

const LayerStyle* R2010Document::layer_style(std::string_view name) const {
  const Layer* layer = find_layer(name);
  // Points at the stored style, not at a copy, so later changes to the layer show through it.
  return layer == nullptr ? nullptr : &layer->style;
}

std::vector<std::string> R2010Document::layer_names() const {
  std::vector<std::string> names;
  for (const auto& layer : layers_) names.push_back(layer.name);
  return names;
}

void R2010Document::add_entity(std::string type, std::string_view layer, std::string body, std::string handle) {
  // A layer created here takes its handle before the entity does: with the counter at 0x100 the
  // layer gets 100 and the entity 101.
  if (!has_layer(layer)) add_layer(layer);
  // add_image passes a handle it has already given to a reactor; the other callers leave it empty.
  if (handle.empty()) handle = next_handle();
  entities_.emplace_back(std::move(handle), Entity{std::move(type), std::string(layer), std::move(body)});
}

void R2010Document::add_lwpolyline(const std::vector<Point2>& points, std::string_view layer, bool closed,
                                   std::optional<double> constant_width) {
  GroupCodes g;
  g.add(100, "AcDbPolyline").add_int(90, static_cast<long long>(points.size())).add_int(70, closed ? 1 : 0);
  if (constant_width) g.add(43, *constant_width);
  // Vertices of this entity are two-dimensional, so the z group that point() would add is left
  // out.
  for (const Point2& p : points) g.add(10, p.x).add(20, p.y);
  add_entity("LWPOLYLINE", layer, g.take());
}

void R2010Document::add_circle(Point2 center, double radius, std::string_view layer) {
  GroupCodes g;
  g.add(100, "AcDbCircle").point(10, center).add(40, radius);
  add_entity("CIRCLE", layer, g.take());
}

// Writes one boundary path made of the given edges in their order, so they should join end to end
// into a closed outline.
void R2010Document::add_solid_hatch(const std::vector<HatchEdge>& edges, std::string_view layer, int color_index) {
  GroupCodes g;
  // The colour is a common entity property and must come before the AcDbHatch marker. to_text puts
  // the body right after the layer group, which keeps it in the AcDbEntity part.
  if (color_index != kColorByLayer) g.add_int(62, color_index);
  g.add(100, "AcDbHatch").point(10, {}).add(210, 0.0).add(220, 0.0).add(230, 1.0);
  g.add(2, "SOLID").add_int(70, 1).add_int(71, 0).add_int(91, 1);
  // The edge count has to match the edges that follow, since a reader uses it to know where the
  // path ends.
  g.add_int(92, 1).add_int(93, static_cast<long long>(edges.size()));
  for (const HatchEdge& edge : edges) {
    if (const auto* line = std::get_if<LineEdge>(&edge)) {
      g.add_int(72, 1).add(10, line->start.x).add(20, line->start.y).add(11, line->end.x).add(21, line->end.y);
    } else {
      // HatchEdge is taken to hold a line or an arc; std::get throws if a further kind is added
      // without a branch here.
      const auto& arc = std::get<ArcEdge>(edge);
      g.add_int(72, 2).add(10, arc.center.x).add(20, arc.center.y).add(40, arc.radius);
      g.add(50, arc.start_angle).add(51, arc.end_angle).add_int(73, 1);
    }
  }
  g.add_int(97, 0).add_int(75, 0).add_int(76, 1).add_int(98, 0);
  add_entity("HATCH", layer, g.take());
}

void R2010Document::add_mtext(const MText& text, std::string_view layer) {
  GroupCodes g;
  g.add(100, "AcDbMText").point(10, text.insert).add(40, text.height).add(41, 0.0);
  g.add_int(71, static_cast<int>(text.attachment)).add_int(72, 1);
  // Escaping comes before splitting, so the chunk limit applies to the final bytes and the
  // splitter can recognise the escapes.
  add_long_text(g, mtext_escaped(text.text));
  g.add(7, "Standard");
  if (text.rotation != 0) g.add(50, text.rotation);
  add_entity("MTEXT", layer, g.take());
}

std::string R2010Document::add_image_definition(std::string_view file_name, int width_px, int height_px) {
  // The reactor list starts empty and grows by one for each image placed with this definition.
  images_.push_back(ImageDefinition{next_handle(), std::string(file_name), width_px, height_px, {}});
  return images_.back().handle;
}

void R2010Document::add_image(const std::string& definition, Point2 insert, double width, double height,
                              std::string_view layer) {
  auto it = std::find_if(images_.begin(), images_.end(), [&](const auto& d) { return d.handle == definition; });
  // Checked before handles are drawn, so an unknown definition leaves the document unchanged.
  if (it == images_.end()) throw KeyError("Нет определения изображения DXF: " + definition);
  const std::string image_handle = next_handle();
  const std::string reactor_handle = next_handle();
  // Stored as "reactor image", for example "106 105"; to_text splits the pair at the space to link
  // the definition, the reactor and the image.
  it->reactors.push_back(reactor_handle + " " + image_handle);
  // At least one pixel, so that the divisions below cannot be by zero.
  const double w = std::max(1, it->width_px), h = std::max(1, it->height_px);
  GroupCodes g;
  g.add(100, "AcDbRasterImage").add_int(90, 0).point(10, insert);
  // These vectors give the size of one pixel in drawing units, not of the image: 200 pixels drawn
  // 50 wide give 0.25.
  g.point(11, {width / w, 0}).point(12, {0, height / h});
  g.add(13, w).add(23, h);
  g.add(340, definition).add_int(70, 7).add_int(280, 0).add_int(281, 50).add_int(282, 50).add_int(283, 0);
  g.add(360, reactor_handle).add_int(71, 1).add_int(91, 2);
  // Clip corners are in pixel coordinates with pixel centres on whole numbers, so 200 pixels run
  // from -0.5 to 199.5.
  g.add(14, -0.5).add(24, -0.5).add(14, w - 0.5).add(24, h - 0.5);
  // The image keeps the handle already named in the reactor pair; a new one would break that link.
  add_entity("IMAGE", layer, g.take(), image_handle);
}

// Builds the complete file from the collected state without changing it, so it can be called
// repeatedly and between additions. The sections and the objects' shared handles depend on one
// another, so a new object usually needs its entry in more than one place.
std::string R2010Document::to_text() const {
  GroupCodes g;
  // Header.
  g.add(0, "SECTION").add(2, "HEADER");
  g.add(9, "$ACADVER").add(1, "AC1024");
  // The values are written under group 3, so this list suits header variables that use that group.
  for (const auto& [name, value] : header_texts_) g.add(9, name).add(3, value);
  // The seed must lie above each handle in use. handle_seed_ is already the next free one, so a
  // reader can go on numbering from here without a clash.
  g.add(9, "$HANDSEED").add(5, fmt::format("{:X}", handle_seed_ + 1));
  g.add(9, "$INSUNITS").add_int(70, 6);
  g.add(9, "$MEASUREMENT").add_int(70, 1);
  g.add(0, "ENDSEC");

  // Classes of the raster objects.
  g.add(0, "SECTION").add(2, "CLASSES");
  class_entry(g, "IMAGE", "AcDbRasterImage", 127, true);
  class_entry(g, "IMAGEDEF", "AcDbRasterImageDef", 0, false);
  class_entry(g, "IMAGEDEF_REACTOR", "AcDbRasterImageDefReactor", 1, false);
  class_entry(g, "RASTERVARIABLES", "AcDbRasterVariables", 0, false);
  g.add(0, "ENDSEC");

  // Tables.
  g.add(0, "SECTION").add(2, "TABLES");
  table_head(g, "VPORT", kVportTable, 1);
  record_head(g, "VPORT", kActiveVport, kVportTable, "AcDbViewportTableRecord");
  g.add(2, "*Active").add_int(70, 0).add(10, 0.0).add(20, 0.0).add(11, 1.0).add(21, 1.0);
  g.add(12, 0.0).add(22, 0.0).add(40, 1000.0).add(41, 1.5);
  g.add(0, "ENDTAB");

  table_head(g, "LTYPE", kLtypeTable, 3);
  // Layers below name "Continuous" as their linetype, so that record has to stay in this table.
  for (const auto& [handle, name] : {std::pair{kLtypeByBlock, "ByBlock"}, std::pair{kLtypeByLayer, "ByLayer"},
                                     std::pair{kLtypeContinuous, "Continuous"}}) {
    record_head(g, "LTYPE", handle, kLtypeTable, "AcDbLinetypeTableRecord");
    g.add(2, name).add_int(70, 0).add(3, std::string_view(name) == "Continuous" ? "Solid line" : "");
    g.add_int(72, 65).add_int(73, 0).add(40, 0.0);
  }
  g.add(0, "ENDTAB");

  table_head(g, "LAYER", kLayerTable, layers_.size());
  for (const Layer& layer : layers_) {
    record_head(g, "LAYER", layer.handle, kLayerTable, "AcDbLayerTableRecord");
    g.add(2, layer.name).add_int(70, 0).add_int(62, layer.style.color_index).add(6, "Continuous");
    g.add_int(370, -3);
    // Written in addition to the indexed colour in group 62, and only when it is set.
    if (layer.style.true_color) g.add_int(420, *layer.style.true_color);
    if (layer.style.transparency) {
      // Transparency is stored as extended data of the layer, which has to close the record. Its
      // application name must be registered in the APPID table below.
      g.add(1001, "AcCmTransparency").add_int(1071, transparency_value(*layer.style.transparency));
    }
  }
  g.add(0, "ENDTAB");

  table_head(g, "STYLE", kStyleTable, 1);
  record_head(g, "STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord");
  // The name has to match group 7 of the MTEXT entities; the font from set_standard_font reaches
  // them through this record.
  g.add(2, "Standard").add_int(70, 0).add(40, 0.0).add(41, 1.0).add(50, 0.0).add_int(71, 0).add(42, 2.5);
  g.add(3, standard_font_).add(4, "");
  g.add(0, "ENDTAB");

  table_head(g, "VIEW", kViewTable, 0);
  g.add(0, "ENDTAB");
  table_head(g, "UCS", kUcsTable, 0);
  g.add(0, "ENDTAB");

  table_head(g, "APPID", kAppidTable, 2);
  for (const auto& [handle, name] :
       {std::pair{kAppidAcad, "ACAD"}, std::pair{kAppidTransparency, "AcCmTransparency"}}) {
    record_head(g, "APPID", handle, kAppidTable, "AcDbRegAppTableRecord");
    g.add(2, name).add_int(70, 0);
  }
  g.add(0, "ENDTAB");

  // Written by hand because this table has an extra subclass marker and its record carries the
  // handle in group 105 instead of 5, which the two helpers do not cover.
  g.add(0, "TABLE").add(2, "DIMSTYLE").add(5, kDimstyleTable).add(330, "0").add(100, "AcDbSymbolTable");
  g.add_int(70, 1).add(100, "AcDbDimStyleTable").add_int(71, 0);
  g.add(0, "DIMSTYLE").add(105, kStandardDimstyle).add(330, kDimstyleTable).add(100, "AcDbSymbolTableRecord");
  g.add(100, "AcDbDimStyleTableRecord").add(2, "Standard").add_int(70, 0);
  g.add(0, "ENDTAB");

  table_head(g, "BLOCK_RECORD", kBlockRecordTable, 2);
  // The model space record is the owner that the entities below name in group 330.
  for (const auto& [handle, name] :
       {std::pair{kModelSpaceRecord, "*Model_Space"}, std::pair{kPaperSpaceRecord, "*Paper_Space"}}) {
    record_head(g, "BLOCK_RECORD", handle, kBlockRecordTable, "AcDbBlockTableRecord");
    g.add(2, name).add_int(70, 0).add_int(280, 1).add_int(281, 0);
  }
  g.add(0, "ENDTAB");
  g.add(0, "ENDSEC");

  // Blocks: the two spaces, empty.
  g.add(0, "SECTION").add(2, "BLOCKS");
  // Each tuple ties a block's start and end to its record by handle, and the name must equal the
  // one in the BLOCK_RECORD table.
  for (const auto& [block, end, record, name] :
       {std::tuple{kModelSpaceBlock, kModelSpaceEnd, kModelSpaceRecord, "*Model_Space"},
        std::tuple{kPaperSpaceBlock, kPaperSpaceEnd, kPaperSpaceRecord, "*Paper_Space"}}) {
    g.add(0, "BLOCK").add(5, block).add(330, record).add(100, "AcDbEntity").add(8, "0");
    g.add(100, "AcDbBlockBegin").add(2, name).add_int(70, 0).point(10, {}).add(3, name).add(1, "");
    g.add(0, "ENDBLK").add(5, end).add(330, record).add(100, "AcDbEntity").add(8, "0").add(100, "AcDbBlockEnd");
  }
  g.add(0, "ENDSEC");

  // Entities of model space.
  g.add(0, "SECTION").add(2, "ENTITIES");
  for (const auto& [handle, entity] : entities_) {
    g.add(0, entity.type).add(5, handle).add(330, kModelSpaceRecord).add(100, "AcDbEntity").add(8, entity.layer);
    // The stored body starts after the common groups, so its own subclass marker follows the layer
    // here.
    g.text() += entity.body;
  }
  g.add(0, "ENDSEC");

  // Objects: the root dictionary, the image dictionary with its definitions and reactors, the raster
  // variables.
  g.add(0, "SECTION").add(2, "OBJECTS");
  g.add(0, "DICTIONARY").add(5, kRootDictionary).add(330, "0").add(100, "AcDbDictionary").add_int(281, 1);
  // Each name is followed by the handle of an object written further down; an entry needs its
  // object and the object needs its entry.
  g.add(3, "ACAD_GROUP").add(350, kGroupDictionary);
  g.add(3, "ACAD_IMAGE_DICT").add(350, kImageDictionary);
  g.add(3, "ACAD_IMAGE_VARS").add(350, kRasterVariables);
  g.add(0, "DICTIONARY").add(5, kGroupDictionary).add(330, kRootDictionary).add(100, "AcDbDictionary");
  g.add_int(281, 1);
  g.add(0, "DICTIONARY").add(5, kImageDictionary).add(330, kRootDictionary).add(100, "AcDbDictionary");
  g.add_int(281, 1);
  for (std::size_t i = 0; i < images_.size(); ++i) {
    // Names count from 1 in the order of adding. The handle makes the link, so images sharing a
    // file name stay apart.
    g.add(3, fmt::format("IMAGE_{}", i + 1)).add(350, images_[i].handle);
  }
  for (const ImageDefinition& image : images_) {
    g.add(0, "IMAGEDEF").add(5, image.handle);
    // The reactor group is left out entirely for a definition that no image uses.
    if (!image.reactors.empty()) {
      g.add(102, "{ACAD_REACTORS");
      for (const std::string& pair : image.reactors) g.add(330, pair.substr(0, pair.find(' ')));
      g.add(102, "}");
    }
    g.add(330, kImageDictionary).add(100, "AcDbRasterImageDef").add_int(90, 0).add(1, image.file_name);
    g.add(10, static_cast<double>(image.width_px)).add(20, static_cast<double>(image.height_px));
    g.add(11, 1.0).add(21, 1.0).add_int(280, 1).add_int(281, 0);
  }
  for (const ImageDefinition& image : images_) {
    for (const std::string& pair : image.reactors) {
      const std::string reactor = pair.substr(0, pair.find(' '));
      const std::string owner = pair.substr(pair.find(' ') + 1);
      // The reactor belongs to the placed image, not to the definition, so the second half of the
      // pair is its owner.
      g.add(0, "IMAGEDEF_REACTOR").add(5, reactor).add(330, owner).add(100, "AcDbRasterImageDefReactor");
      g.add_int(90, 2).add(330, owner);
    }
  }
  g.add(0, "RASTERVARIABLES").add(5, kRasterVariables).add(330, kRootDictionary).add(100, "AcDbRasterVariables");
  g.add_int(90, 0).add_int(70, 1).add_int(71, 1).add_int(72, 0);
  g.add(0, "ENDSEC");
  g.add(0, "EOF");
  return g.take();
}

// The whole text is built before the write starts, so an exception while building it leaves the
// file on disk untouched.
void R2010Document::save(const std::filesystem::path& path) const { fs::write_file_atomically(path, to_text()); }

}  // namespace velto::dxf
