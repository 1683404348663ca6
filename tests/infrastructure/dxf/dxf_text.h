/*
 * Gathers layers, line types, block entities and model-space entities as lists of group pairs, and
 * turns them into a whole DXF file on demand. The adding methods return the object, so a drawing
 * is written as one chain of calls. str() lays the lists out in the fixed order header, tables,
 * blocks, entities, whatever the order of the calls, while each list keeps its own order. cp1251()
 * encodes that text and write() stores the encoded bytes.
 */
#pragma once
// DXF texts written by hand for the reader and renderer tests: tables, block definitions and
// model-space entities as group-code pairs.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/text/encoding.h"
#include "core/text/number_text.h"
#include "support/temp_dir.h"

namespace velto::dxf::test {

using Pairs = std::vector<std::pair<int, std::string>>;

class DxfText {
 public:
  // A negative true_color leaves group 420 out, while 0 is written and means black. The colour
  // index goes out as given, so a negative one describes a layer that is off.
  DxfText& layer(const std::string& name, int color, const std::string& linetype = "CONTINUOUS",
                 int true_color = -1) {
    Pairs p = {{2, name}, {70, "0"}, {62, std::to_string(color)}, {6, linetype}};
    if (true_color >= 0) p.emplace_back(420, std::to_string(true_color));
    layers_.push_back(p);
    return *this;
  }
  // Group 73 takes its count from the vector, so it agrees with the group 49 lines that follow:
  // four elements give 73/4 and four 49s, none gives 73/0. The total length in group 40 stays 0
  // and is not summed.
  DxfText& linetype(const std::string& name, const std::vector<double>& elements) {
    Pairs p = {{2, name}, {70, "0"}, {3, "test"}, {72, "65"}, {73, std::to_string(elements.size())}, {40, "0"}};
    for (double e : elements) p.emplace_back(49, number(e));
    linetypes_.push_back(p);
    return *this;
  }
  // The pairs are written exactly as given, with no check of type or codes. The shape helpers
  // below end here too.
  DxfText& entity(const std::string& type, Pairs pairs) {
    entities_.emplace_back(type, std::move(pairs));
    return *this;
  }
  // These go inside the block BLK, which an INSERT can name in group 2.
  DxfText& block_entity(const std::string& type, Pairs pairs) {
    block_entities_.emplace_back(type, std::move(pairs));
    return *this;
  }
  DxfText& line(double x1, double y1, double x2, double y2, Pairs extra = {}) {
    Pairs p = {{8, "0"}, {10, number(x1)}, {20, number(y1)}, {30, "0"}, {11, number(x2)}, {21, number(y2)}, {31, "0"}};
    // Extra pairs are appended, not merged: passing {8, "A"} yields group 8 twice, first "0" and
    // then "A".
    p.insert(p.end(), extra.begin(), extra.end());
    return entity("LINE", p);
  }
  DxfText& circle(double x, double y, double r, Pairs extra = {}) {
    Pairs p = {{8, "0"}, {10, number(x)}, {20, number(y)}, {30, "0"}, {40, number(r)}};
    p.insert(p.end(), extra.begin(), extra.end());
    return entity("CIRCLE", p);
  }
  DxfText& text(double x, double y, double height, const std::string& value, Pairs extra = {}) {
    Pairs p = {{8, "0"}, {10, number(x)}, {20, number(y)}, {30, "0"}, {40, number(height)}, {1, value}};
    p.insert(p.end(), extra.begin(), extra.end());
    return entity("TEXT", p);
  }
  DxfText& lwpolyline(const std::vector<std::pair<double, double>>& points, bool closed = false) {
    // The vertex count must precede the points, and bit 1 of group 70 closes the outline.
    Pairs p = {{8, "0"}, {90, std::to_string(points.size())}, {70, closed ? "1" : "0"}};
    for (const auto& [x, y] : points) {
      p.emplace_back(10, number(x));
      p.emplace_back(20, number(y));
    }
    return entity("LWPOLYLINE", p);
  }
  // An old-style POLYLINE with its VERTEX entities and SEQEND.
  DxfText& polyline(const std::vector<std::pair<double, double>>& points) {
    // Group 66 announces that vertices follow, and SEQEND ends them. Two points therefore add four
    // entries: POLYLINE, VERTEX, VERTEX, SEQEND.
    entity("POLYLINE", {{8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}});
    for (const auto& [x, y] : points) entity("VERTEX", {{8, "0"}, {10, number(x)}, {20, number(y)}, {30, "0"}});
    return entity("SEQEND", {{8, "0"}});
  }
  DxfText& header_extents(double x0, double y0, double x1, double y1) {
    // Assigned, not appended: a second call replaces the first extents.
    header_ = {{9, "$EXTMIN"}, {10, number(x0)}, {20, number(y0)}, {9, "$EXTMAX"}, {10, number(x1)}, {20, number(y1)}};
    return *this;
  }

  // UTF-8 text; cp1251() gives the bytes the export writes.
  std::string str() const {
    std::string out;
    // Codes are written without padding, so a search for "0\nEOF" finds the closing pair.
    auto put = [&](int code, const std::string& value) { out += std::to_string(code) + "\n" + value + "\n"; };
    auto section = [&](const char* name) {
      put(0, "SECTION");
      put(2, name);
    };
    section("HEADER");
    put(9, "$ACADVER");
    put(1, "AC1015");
    put(9, "$DWGCODEPAGE");
    put(3, "ANSI_1251");
    for (const auto& [c, v] : header_) put(c, v);
    put(0, "ENDSEC");
    section("TABLES");
    put(0, "TABLE");
    put(2, "LTYPE");
    for (const auto& lt : linetypes_) {
      put(0, "LTYPE");
      for (const auto& [c, v] : lt) put(c, v);
    }
    put(0, "ENDTAB");
    put(0, "TABLE");
    put(2, "LAYER");
    for (const auto& l : layers_) {
      put(0, "LAYER");
      for (const auto& [c, v] : l) put(c, v);
    }
    put(0, "ENDTAB");
    put(0, "ENDSEC");
    section("BLOCKS");
    // The block is written even when it has no entities, so an INSERT of BLK has a definition to
    // refer to.
    put(0, "BLOCK");
    put(8, "0");
    put(2, "BLK");
    put(70, "0");
    put(10, "0");
    put(20, "0");
    put(30, "0");
    put(3, "BLK");
    for (const auto& [type, pairs] : block_entities_) {
      put(0, type);
      for (const auto& [c, v] : pairs) put(c, v);
    }
    put(0, "ENDBLK");
    put(8, "0");
    put(0, "ENDSEC");
    section("ENTITIES");
    for (const auto& [type, pairs] : entities_) {
      put(0, type);
      for (const auto& [c, v] : pairs) put(c, v);
    }
    put(0, "ENDSEC");
    put(0, "EOF");
    return out;
  }
  std::string cp1251() const { return text::encode_cp1251(str()); }

  std::filesystem::path write(const std::filesystem::path& path) const {
    velto::test::write_file(path, cp1251());
    return path;
  }

  static std::string number(double v) { return text::float_repr(v); }

 private:
  Pairs header_;
  std::vector<Pairs> layers_, linetypes_;
  std::vector<std::pair<std::string, Pairs>> entities_, block_entities_;
};

}  // namespace velto::dxf::test
