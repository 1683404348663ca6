/*
 * Reads a DXF file into a DxfDocument and measures it. The bytes are decoded, checked for
 * structure and prepared as a feed, which dxflib parses while calling back into DocumentBuilder;
 * the finished document is then checked for absurd coordinates and shared as const. The builder
 * depends on the order of callbacks: elements come before their line type, text chunks before
 * their MTEXT, vertices after their polyline. Problems with the content surface as
 * DataSourceError.
 */
#include "infrastructure/dxf/dxf_reader.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>

#include "core/error/error.h"
#include "core/error/velto_error.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/dxf_structure_check.h"
#include "infrastructure/dxf/dxflib_feed.h"
#include "infrastructure/dxf/text_extent.h"

namespace velto::dxf {
namespace {

auto dxf_reader_logger() {
  static auto log = log::get("velto.infrastructure.dxf.reader");
  return log;
}

// These types have their geometry filled in by the builder and checked after reading.
bool is_drawn_type(std::string_view type) {
  return type == "LINE" || type == "CIRCLE" || type == "ARC" || type == "TEXT" || type == "MTEXT" ||
         type == "LWPOLYLINE" || type == "POLYLINE";
}

// A negative value means no true colour was given; the mask keeps the 24 bits of 0xRRGGBB.
std::optional<std::uint32_t> true_color_of(const DL_Attributes& attributes) {
  if (attributes.getColor24() < 0) return std::nullopt;
  return static_cast<std::uint32_t>(attributes.getColor24()) & 0xFFFFFFu;
}

// Collects the drawing from dxflib's callbacks: entities of block definitions and of paper space are
// left out; entity types that are not drawn are kept by name.
class DocumentBuilder : public DL_CreationAdapter {
 public:
  // Takes just the queue of polyline flags from the feed; its text stays there for read_bytes to
  // parse.
  explicit DocumentBuilder(DxflibFeed& feed) : light_polylines_(std::move(feed.light_polylines)) {
    document.entities.reserve(feed.objects);
  }

  DxfDocument document;

  // While this flag is set, add() refuses entities, so block contents do not appear as model-space
  // ones.
  void addBlock(const DL_BlockData&) override { in_block_ = true; }
  void endBlock() override { in_block_ = false; }

  void addLayer(const DL_LayerData& data) override {
    const DL_Attributes& a = attributes;
    // A repeated layer name replaces the earlier entry. A negative colour, meaning the layer is
    // off, is stored as it is.
    document.layers[table_key(data.name)] = DxfLayer{a.getColor(), true_color_of(a), a.getLinetype()};
  }

  // dxflib hands over a line type's elements while reading it and the line type itself at its end.
  void addLinetypeDash(double length) override { linetype_elements_.push_back(length); }
  void addLinetype(const DL_LinetypeData& data) override {
    document.linetypes[table_key(data.name)] = std::move(linetype_elements_);
    // A moved-from vector has no guaranteed content, so it is emptied before the next line type
    // collects its elements.
    linetype_elements_.clear();
  }

  void addLine(const DL_LineData& d) override {
    if (auto* e = add("LINE")) {
      e->start = {d.x1, d.y1};
      e->end = {d.x2, d.y2};
    }
  }
  void addCircle(const DL_CircleData& d) override {
    if (auto* e = add("CIRCLE")) {
      e->center = {d.cx, d.cy};
      e->radius = d.radius;
    }
  }
  void addArc(const DL_ArcData& d) override {
    if (auto* e = add("ARC")) {
      e->center = {d.cx, d.cy};
      e->radius = d.radius;
      e->start_angle = d.angle1;
      e->end_angle = d.angle2;
    }
  }
  void addText(const DL_TextData& d) override {
    if (auto* e = add("TEXT")) {
      e->insert = {d.ipx, d.ipy};
      e->height = d.height;
      // dxflib gives this angle in radians: pi / 2 becomes 90 degrees.
      e->rotation = d.angle * 180.0 / std::numbers::pi;
      e->h_align = d.hJustification;
      e->v_align = d.vJustification;
      // Without group 11 the library leaves the alignment point not a number.
      e->align_point = std::isfinite(d.apx) && std::isfinite(d.apy) ? DxfPoint{d.apx, d.apy} : e->insert;
      e->text = d.text;
    }
  }
  void addMTextChunk(const std::string& text) override { mtext_chunks_ += text; }
  void addMText(const DL_MTextData& d) override {
    // The chunks are taken before add() may refuse the entity; otherwise the text of an MTEXT
    // inside a block would run into the next one.
    std::string chunks = std::move(mtext_chunks_);
    mtext_chunks_.clear();
    if (auto* e = add("MTEXT")) {
      e->insert = {d.ipx, d.ipy};
      e->height = d.height;
      e->rotation = d.angle * 180.0 / std::numbers::pi;
      // Long texts arrive as chunks first, with the last piece in the entity itself.
      e->text = chunks + d.text;
    }
  }
  // dxflib reports both polyline kinds through this one callback, so the feed's queue tells them
  // apart. The flag is popped even when the entity is then refused, which keeps the queue in step
  // with the reports. Once the queue is empty, a polyline counts as POLYLINE.
  void addPolyline(const DL_PolylineData& d) override {
    bool light = false;
    if (!light_polylines_.empty()) {
      light = light_polylines_.front();
      light_polylines_.pop_front();
    }
    if (auto* e = add(light ? "LWPOLYLINE" : "POLYLINE")) {
      // Bit 1 of the flags marks a closed polyline; the other bits are ignored.
      e->closed = (d.flags & 1) != 0;
      open_polyline_ = document.entities.size() - 1;
    }
  }
  void addVertex(const DL_VertexData& d) override {
    // Vertices of a refused polyline find no open one and are dropped.
    if (open_polyline_) document.entities[*open_polyline_].points.push_back({d.x, d.y});
  }
  void endSequence() override { open_polyline_.reset(); }

  // From here on entities are recorded by type and display attributes alone; their geometry stays
  // at its defaults.
  void addPoint(const DL_PointData&) override { add("POINT"); }
  void addXLine(const DL_XLineData&) override { add("XLINE"); }
  void addRay(const DL_RayData&) override { add("RAY"); }
  void addEllipse(const DL_EllipseData&) override { add("ELLIPSE"); }
  void addSpline(const DL_SplineData&) override { add("SPLINE"); }
  void addInsert(const DL_InsertData&) override { add("INSERT"); }
  void addTrace(const DL_TraceData&) override { add("TRACE"); }
  void add3dFace(const DL_3dFaceData&) override { add("3DFACE"); }
  void addSolid(const DL_SolidData&) override { add("SOLID"); }
  void addArcAlignedText(const DL_ArcAlignedTextData&) override { add("ARCALIGNEDTEXT"); }
  void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { add("DIMENSION"); }
  void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { add("DIMENSION"); }
  void addDimRadial(const DL_DimensionData&, const DL_DimRadialData&) override { add("DIMENSION"); }
  void addDimDiametric(const DL_DimensionData&, const DL_DimDiametricData&) override { add("DIMENSION"); }
  void addDimAngular(const DL_DimensionData&, const DL_DimAngular2LData&) override { add("DIMENSION"); }
  void addDimAngular3P(const DL_DimensionData&, const DL_DimAngular3PData&) override { add("DIMENSION"); }
  void addDimOrdinate(const DL_DimensionData&, const DL_DimOrdinateData&) override { add("DIMENSION"); }
  void addLeader(const DL_LeaderData&) override { add("LEADER"); }
  void addHatch(const DL_HatchData&) override { add("HATCH"); }
  void addImage(const DL_ImageData&) override { add("IMAGE"); }

 private:
  // A new entity of the reported type, or null when it lies outside model space.
  DxfEntity* add(const char* type) {
    // A new entity ends the polyline before it, even if the new one is refused, so later vertices
    // cannot land in the wrong one.
    open_polyline_.reset();
    const DL_Attributes& a = attributes;  // the base's copy; getAttributes() would copy it per entity
    if (in_block_ || a.isInPaperSpace()) return nullptr;
    DxfEntity& e = document.entities.emplace_back();
    e.type = type;
    e.layer = a.getLayer();
    e.color = a.getColor();
    e.true_color = true_color_of(a);
    e.linetype = a.getLinetype();
    // The pointer holds until the next emplace_back, which may move the entities; callers fill the
    // fields at once and do not keep it.
    return &e;
  }

  // One flag per polyline in the order of the reports, true for LWPOLYLINE.
  std::deque<bool> light_polylines_;
  bool in_block_ = false;
  std::vector<double> linetype_elements_;
  // An index and not a pointer, as it must survive growth of the entity vector.
  std::optional<std::size_t> open_polyline_;
  std::string mtext_chunks_;
};

// dxflib reads a number too large for a double as the largest double; no drawing reaches that far.
constexpr double kLargestCoordinate = 1e12;

// Not-a-number fails this comparison too, as does infinity, so both are refused along with huge
// values.
bool sane(double v) { return std::abs(v) <= kLargestCoordinate; }
bool sane_point(const DxfPoint& p) { return sane(p.x) && sane(p.y); }

bool has_sane_geometry(const DxfEntity& e) {
  // Other types carry no geometry that could be wrong.
  if (!is_drawn_type(e.type)) return true;
  return sane_point(e.start) && sane_point(e.end) && sane_point(e.center) && sane_point(e.insert) &&
         sane_point(e.align_point) &&
         sane(e.radius) && sane(e.start_angle) && sane(e.end_angle) && sane(e.height) && sane(e.rotation) &&
         std::all_of(e.points.begin(), e.points.end(), sane_point);
}

std::string damaged(std::string_view name, const std::string& detail) {
  return "DXF файл повреждён или не является файлом DXF: " + std::string(name) + " (" + detail + ")";
}

// Grows a box around the points added. bounds() has meaning only after any() is true: until then
// the box is inside out.
class Extents {
 public:
  void add(double x, double y) {
    xmin_ = std::min(xmin_, x), xmax_ = std::max(xmax_, x);
    ymin_ = std::min(ymin_, y), ymax_ = std::max(ymax_, y);
    any_ = true;
  }
  void add(const DxfPoint& p) { add(p.x, p.y); }
  bool any() const { return any_; }
  Bounds bounds() const { return {xmin_, ymin_, xmax_, ymax_}; }

 private:
  // The limits start at opposite infinities, so the first point sets all four. The initialisers
  // run in declaration order, so xmin_ has to stay first.
  double xmin_ = std::numeric_limits<double>::infinity(), ymin_ = xmin_;
  double xmax_ = -xmin_, ymax_ = -xmin_;
  bool any_ = false;
};

}  // namespace

std::shared_ptr<const DxfDocument> DXFReader::read(const std::filesystem::path& path, std::string_view encoding) {
  VLOG_INFO(dxf_reader_logger(), "Чтение DXF файла: {}", text::path_text(path));
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))
    throw FileNotFoundError("DXF файл не найден: " + text::path_text(path));
  std::string bytes;
  try {
    bytes = fs::read_file_bytes(path);
  } catch (...) {
    rethrow_as(DataSourceError("Не удалось прочитать DXF файл: " + text::path_text(path)));
  }
  return read_bytes(bytes, encoding, text::path_text(path));
}

std::shared_ptr<const DxfDocument> DXFReader::read_bytes(std::string_view bytes, std::string_view encoding,
                                                         std::string_view name) {
  std::string decoded;
  try {
    // Strict mode makes bytes foreign to the encoding an error instead of replacing them
    // unnoticed.
    decoded = text::decode(bytes, encoding, text::ErrorMode::strict);
  } catch (const DecodingError&) {
    rethrow_as(DataSourceError("Текст DXF файла не в кодировке " + std::string(encoding) + ": " + std::string(name)));
  }
  // The structure is checked before dxflib sees the text, and a fault ends the reading with its
  // description.
  const DxfStructure structure = check_dxf_structure(decoded);
  if (structure.fault) throw DataSourceError(damaged(name, *structure.fault));

  // What follows the end of file is not read: the check has not looked at it.
  DxflibFeed feed = make_dxflib_feed(std::string_view(decoded).substr(0, structure.length));
  auto builder = std::make_unique<DocumentBuilder>(feed);
  try {
    // The builder already holds its flags from the feed, so the text can be moved out without a
    // copy.
    std::istringstream stream(std::move(feed.text));
    DL_Dxf dxf;
    // The callbacks run inside this call; when it returns, the document is filled.
    dxf.in(stream, builder.get());
  } catch (const std::exception& e) {
    rethrow_as(DataSourceError(damaged(name, e.what())));
  }
  // One bad entity refuses the whole drawing. This runs after parsing because a polyline's points
  // arrive later than the polyline.
  for (const DxfEntity& e : builder->document.entities)
    if (!has_sane_geometry(e)) throw DataSourceError(damaged(name, "недопустимые координаты у сущности " + e.type));
  // The document is const from here on, so pointers to its entities stay good as long as it is
  // held.
  return std::make_shared<const DxfDocument>(std::move(builder->document));
}

Bounds DXFReader::calculate_bounds(const DxfDocument& document) {
  Extents extents;
  for (const DxfEntity& e : document.entities) {
    if (e.type == "LINE") {
      extents.add(e.start);
      extents.add(e.end);
    } else if (e.type == "CIRCLE" || e.type == "ARC") {
      // An arc counts as its full circle: centre (10, 10) and radius 5 give 5 to 15 on both axes,
      // even for a quarter that reaches just 10 to 15.
      const double r = std::abs(e.radius);
      extents.add(e.center.x - r, e.center.y - r);
      extents.add(e.center.x + r, e.center.y + r);
    } else if (e.type == "LWPOLYLINE" || e.type == "POLYLINE") {
      // A polyline without points adds nothing.
      for (const DxfPoint& p : e.points) extents.add(p);
    } else if (const auto text = text_extent(e)) {
      // The remaining types reach text_extent, and those without an extent leave the box as it
      // was.
      extents.add(text->xmin(), text->ymin());
      extents.add(text->xmax(), text->ymax());
    }
  }
  // Covers an empty drawing as well as one whose entities all added nothing.
  if (!extents.any())
    throw ValueError("Не удалось определить границы чертежа: в чертеже нет сущностей с координатами");
  const Bounds bounds = extents.bounds();
  VLOG_DEBUG(dxf_reader_logger(), "Вычислены границы чертежа: {}", bounds.to_string());
  return bounds;
}

EntityList DXFReader::get_all_entities(const std::shared_ptr<const DxfDocument>& document) {
  // The list shares ownership of the document, which keeps the raw entity pointers below valid.
  // `document` must not be null.
  EntityList list{document, {}};
  list.entities.reserve(document->entities.size());
  for (const DxfEntity& e : document->entities) list.entities.push_back(&e);
  VLOG_DEBUG(dxf_reader_logger(), "Получено сущностей: {}", list.entities.size());
  return list;
}

}  // namespace velto::dxf
