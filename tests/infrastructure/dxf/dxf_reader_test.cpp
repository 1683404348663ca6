// Reading DXF files: model-space entities only, tables, code page, extents from the entities, and
// damaged files refused with a message naming the file.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/error/velto_error.h"
#include "core/text/path_text.h"
#include "infrastructure/dxf/dxf_reader.h"
#include "infrastructure/dxf/dxf_service.h"
#include "infrastructure/dxf/entity_filter.h"
#include "infrastructure/dxf/mtext_plain_text.h"
#include "infrastructure/dxf/dxf_text.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace velto::dxf {
namespace {

using test::DxfText;
using velto::test::error_of;

// Feeds DXFReader with small drawings built by DxfText, with raw byte strings and with fuzz corpus
// files, then compares the resulting document or the error text. Well-formed drawings mostly pass
// through read_text, which encodes them as cp1251 and labels them "схема.dxf". The filter and
// service tests at the end start from the same reader, so a reading fault shows up there too.
// Expected values are worked out by hand from the coordinates in each test.
std::shared_ptr<const DxfDocument> read_text(const DxfText& dxf) {
  return DXFReader::read_bytes(dxf.cp1251(), "cp1251", "схема.dxf");
}

// A crafted file of the fuzz corpus.
std::string crafted(const char* name) {
  return velto::test::read_file(velto::test::source_root() / "tests" / "fuzz" / "corpus" / "dxf_reader" / name);
}

// Keeps file order and duplicates, so one comparison with a list proves which entities were read,
// how many and in what order.
std::vector<std::string> types(const DxfDocument& d) {
  std::vector<std::string> out;
  for (const auto& e : d.entities) out.push_back(e.type);
  return out;
}

TEST(DxfReader, ReadsModelSpaceEntitiesInFileOrderWithTheirGeometry) {
  DxfText dxf;
  // Two lines here must not be read: this one inside a block and the last one, which group 67 puts
  // in paper space. The one LINE expected is told apart by its end y of 4, against 1 and 9 for the
  // others.
  dxf.block_entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "1"}})
      .line(1, 2, 3, 4, {{62, "1"}})
      .circle(5, 6, 0.5, {{420, "16711680"}})
      .entity("ARC", {{8, "0"}, {10, "1"}, {20, "1"}, {40, "2"}, {50, "30"}, {51, "120"}})
      .text(7, 8, 2.5, "Узел 1", {{50, "90"}})
      .entity("INSERT", {{8, "0"}, {2, "BLK"}, {10, "0"}, {20, "0"}})
      .entity("MTEXT", {{8, "0"}, {10, "1"}, {20, "2"}, {40, "3"}, {3, "Перв"}, {1, "ая\\PВторая"}})
      .lwpolyline({{0, 0}, {1, 0}, {1, 1}}, true)
      .polyline({{2, 2}, {3, 3}})
      .line(0, 0, 9, 9, {{67, "1"}});  // paper space
  const auto doc = read_text(dxf);
  // VERTEX and SEQEND do not appear as entities of their own: the old-style polyline arrives as
  // one POLYLINE holding its points.
  EXPECT_EQ(types(*doc), (std::vector<std::string>{"LINE", "CIRCLE", "ARC", "TEXT", "INSERT", "MTEXT", "LWPOLYLINE",
                                                   "POLYLINE"}));
  const auto& e = doc->entities;
  EXPECT_DOUBLE_EQ(e[0].end.y, 4);
  EXPECT_EQ(e[0].color, 1);
  EXPECT_FALSE(e[0].true_color);
  // 16711680 is 0xFF0000 written in decimal, as group 420 carries it.
  EXPECT_EQ(e[1].true_color, 0xFF0000u);
  EXPECT_DOUBLE_EQ(e[1].radius, 0.5);
  EXPECT_DOUBLE_EQ(e[2].start_angle, 30);
  EXPECT_DOUBLE_EQ(e[2].end_angle, 120);
  EXPECT_EQ(e[3].text, "Узел 1");
  EXPECT_NEAR(e[3].rotation, 90, 1e-9);
  EXPECT_DOUBLE_EQ(e[3].height, 2.5);
  // The long text is split over groups: the group 3 piece comes first and group 1 ends it, so
  // "Перв" and "ая\PВторая" join before \P becomes a line break.
  EXPECT_EQ(mtext_plain_text(e[5].text), "Первая\nВторая");
  EXPECT_EQ(e[6].points.size(), 3u);
  EXPECT_TRUE(e[6].closed);
  ASSERT_EQ(e[7].points.size(), 2u);
  EXPECT_DOUBLE_EQ(e[7].points[1].x, 3);
}

TEST(DxfReader, GroupsTheExportWritesBesideTheGeometryChangeNothingRead) {
  const test::Pairs common = {{5, "1A"}, {100, "AcDbEntity"}, {370, "0"}, {48, "1.0"}, {6, "DASHED"}, {62, "3"}};
  // Puts the shared groups in front of the entity's own, so they are met before the geometry.
  auto with = [&](test::Pairs pairs) {
    pairs.insert(pairs.begin(), common.begin(), common.end());
    return pairs;
  };
  DxfText dxf;
  dxf.text(7, 8, 2.5, "Узел 1",
           with({{50, "30"}, {41, "2"}, {51, "15"}, {7, "Standard"}, {71, "2"}, {72, "1"}, {11, "9"}, {21, "9"},
                 {31, "0"}, {73, "2"}}))
      .entity("MTEXT", with({{8, "A"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "3"}, {11, "0"}, {21, "1"}, {1, "Т"}}))
      .line(1, 2, 3, 4, with({{420, "65280"}}));
  const auto doc = read_text(dxf);
  ASSERT_EQ(types(*doc), (std::vector<std::string>{"TEXT", "MTEXT", "LINE"}));
  const auto& t = doc->entities[0];
  // Groups 11 and 21 give a second point (9, 9) and 72 and 73 an alignment, yet the insertion
  // point stays (7, 8). Likewise the rotation is the 30 of group 50, not the 15 of group 51.
  EXPECT_DOUBLE_EQ(t.insert.x, 7);
  EXPECT_DOUBLE_EQ(t.insert.y, 8);
  EXPECT_DOUBLE_EQ(t.height, 2.5);
  EXPECT_NEAR(t.rotation, 30, 1e-9);
  EXPECT_EQ(t.text, "Узел 1");
  EXPECT_EQ(t.linetype, "DASHED");
  EXPECT_EQ(t.color, 3);
  EXPECT_NEAR(doc->entities[1].rotation, 90, 1e-9);  // from the direction (11, 21)
  EXPECT_EQ(doc->entities[1].layer, "A");
  EXPECT_DOUBLE_EQ(doc->entities[2].end.x, 3);
  // 65280 is 0x00FF00. The line also has colour index 3 from the shared groups, and the true
  // colour is read beside it.
  EXPECT_EQ(doc->entities[2].true_color, 0x00FF00u);
}

TEST(DxfReader, ReadsTheLayerAndLineTypeTables) {
  DxfText dxf;
  dxf.layer("Красный", 1, "DASHED").layer("Синий", 5, "CONTINUOUS", 0x0080FF).layer("Выкл", -3);
  dxf.linetype("MYDASH", {3.0, -1.5, 0.0, -1.5}).linetype("ПУСТОЙ", {});
  const auto doc = read_text(dxf);
  // ASSERT rather than EXPECT, because the following lines dereference the pointer and a null
  // would crash the whole test program.
  ASSERT_NE(doc->layer("красный"), nullptr) << "layer names are case-insensitive";
  EXPECT_EQ(doc->layer("Красный")->color, 1);
  EXPECT_EQ(doc->layer("Красный")->linetype, "DASHED");
  EXPECT_EQ(doc->layer("Синий")->true_color, 0x0080FFu);
  // The sign survives reading: a negative colour marks a layer that is off, and the colour service
  // needs to see it.
  EXPECT_EQ(doc->layer("Выкл")->color, -3);
  ASSERT_NE(doc->linetype("mydash"), nullptr);
  EXPECT_EQ(*doc->linetype("MYDASH"), (std::vector<double>{3.0, -1.5, 0.0, -1.5}));
  // A line type without elements is still an entry in the table, so the lookup gives an empty list
  // and not null.
  ASSERT_NE(doc->linetype("ПУСТОЙ"), nullptr);
  EXPECT_TRUE(doc->linetype("ПУСТОЙ")->empty());
}

TEST(DxfReader, ExtentsComeFromTheEntitiesNotFromTheHeader) {
  DxfText dxf;
  dxf.header_extents(-1000, -1000, 1000, 1000)
      .line(0, 0, 10, 0)
      .circle(20, 5, 2)
      .text(30, -4, 2, "Абв");  // 3 characters: 0.6 × 2 × 3 = 3.6 to the right, 2 up, 0.4 down
  // The line spans x 0 to 10, the circle reaches y 5 + 2 = 7, and the text gives the right edge 30
  // + 3.6 = 33.6 and the bottom -4 - 0.4 = -4.4. The header's ±1000 would show at once if it were
  // used.
  EXPECT_EQ(DXFReader::calculate_bounds(*read_text(dxf)), Bounds(0, -4.4, 33.6, 7));
  DxfText only_blocks;
  only_blocks.entity("INSERT", {{8, "0"}, {2, "BLK"}});
  // An INSERT adds nothing to the extents, so a drawing holding just that has none and ends in
  // ValueError.
  EXPECT_EQ(error_of<ValueError>([&] { DXFReader::calculate_bounds(*read_text(only_blocks)); }),
            "Не удалось определить границы чертежа: в чертеже нет сущностей с координатами");
}

TEST(DxfReader, MissingAndDamagedFilesAreRefusedNamingTheFile) {
  velto::test::TempDir dir;
  const auto missing = dir / "нет.dxf";
  EXPECT_EQ(error_of<FileNotFoundError>([&] { DXFReader::read(missing); }),
            "DXF файл не найден: " + text::path_text(missing));

  DxfText good;
  good.line(0, 0, 1, 1).text(0, 0, 1, "Узел");
  const std::string bytes = good.cp1251();
  // Searching from the end finds the closing pair itself; cutting there leaves a file whose
  // sections are all closed and which lacks nothing but its EOF.
  const auto eof = bytes.rfind("0\nEOF");
  struct Case {
    const char* what;
    std::string bytes;
    const char* fragment;
  };
  // Some inputs depend on exact numbers. 1e400 is above the largest double, about 1.8e308, and
  // byte 0x98 has no character in cp1251. The case with zero bytes passes its length, 64, since a
  // plain C string would end at the first zero. 4294967396 is 2^32 + 100, which is why a 64-bit
  // long cut to int leaves 100.
  const std::vector<Case> cases = {
      {"truncated", bytes.substr(0, bytes.size() / 2), "файл обрезан"},
      {"no EOF", bytes.substr(0, eof), "нет конца файла"},
      {"group code not a number", "0\nSECTION\n2\nENTITIES\nxx\nLINE\n0\nEOF\n", "код группы «xx»"},
      {"group code out of range", "0\nSECTION\n2\nENTITIES\n5000\nLINE\n0\nEOF\n", "код группы «5000»"},
      {"code without value", "0\nSECTION\n2", "обрывается"},
      {"overlong line", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n" + std::string(5000, 'a') + "\n0\nEOF\n",
       "слишком длинная строка"},
      {"absurd vertex count", "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2000000000\n0\nENDSEC\n0\nEOF\n",
       "число элементов 2000000000"},
      {"number beyond a double", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1e400\n20\n0\n11\n1\n21\n1\n0\nENDSEC\n0\nEOF\n",
       "недопустимые координаты у сущности LINE"},
      {"not cp1251", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n1\n\x98\n0\nENDSEC\n0\nEOF\n", "не в кодировке cp1251"},
      {"not DXF at all", "Hello, world", "код группы"},
      // The library allocates by these counts whatever the section; a failed allocation used to
      // free its vertex array twice, a large one to take gigabytes.
      {"polyline counts in the header", crafted("polyline_counts_in_header.dxf"), "число элементов 600000000"},
      {"vertex count in the tables", crafted("vertex_count_in_tables.dxf"), "число элементов 100000000"},
      {"counts repeated in one record",
       "0\nSECTION\n2\nENTITIES\n0\nSPLINE\n" + [] {
         // A single count of 400 is modest; here one SPLINE record states it 500 times, 200000 in
         // sum. The message quotes the single value and the record's type.
         std::string counts;
         for (int i = 0; i < 500; ++i) counts += "73\n400\n";
         return counts;
       }() + "0\nENDSEC\n0\nEOF\n",
       "число элементов 400 в записи SPLINE"},
      {"record type followed by zero bytes",
       std::string("0\nSECTION\n2\nHEADER\n0\nLWPOLYLINE\0\0\0\0\n90\n600000000\n0\nENDSEC\n0\nEOF\n", 64),
       "число элементов 600000000"},
      {"counts as strtol reads them", "0\nSECTION\n2\nENTITIES\n0\nLEADER\n76\n  +4294967396\n0\nENDSEC\n0\nEOF\n",
       // a 32-bit long (Windows) stops at its maximum, a 64-bit one wraps when cut to int
       sizeof(long) == 4 ? "число элементов 2147483647 в записи LEADER" : "число элементов 100 в записи LEADER"},
  };
  for (const auto& c : cases) {
    // The bytes come from memory, so the file name is purely a label, and the second check proves
    // that it reaches the message.
    const std::string message = error_of<DataSourceError>([&] { DXFReader::read_bytes(c.bytes, "cp1251", "схема.dxf"); });
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find("схема.dxf"), std::string::npos) << c.what << ": " << message;
  }
}

TEST(DxfReader, WhatFollowsTheEndOfFileIsNotRead) {
  // An over-long line after the end of file used to keep the library reading for ever.
  const auto doc = DXFReader::read_bytes(crafted("long_line_after_eof.dxf"), "cp1251", "схема.dxf");
  ASSERT_EQ(types(*doc), std::vector<std::string>{"LINE"});
  EXPECT_DOUBLE_EQ(doc->entities[0].end.x, 10);
}

TEST(DxfReader, APolylineWithoutItsOwnVerticesHasNone) {
  // The library hands the vertices of the polyline before over again to one without a count.
  const auto doc = DXFReader::read_bytes(crafted("polylines_without_counts.dxf"), "cp1251", "схема.dxf");
  // The number of entities is asserted first because the checks below index up to 3.
  ASSERT_EQ(doc->entities.size(), 4u);
  EXPECT_EQ(doc->entities[0].points.size(), 3u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(doc->entities[i].points.empty()) << i;
}

TEST(DxfReader, TextsAreDecodedFromTheCodePageAsked) {
  DxfText dxf;
  dxf.text(0, 0, 1, "Подстанция «Южная»");
  EXPECT_EQ(read_text(dxf)->entities.at(0).text, "Подстанция «Южная»");
  // DxfText writes ANSI_1251 as the header's code page in both cases, so reading the UTF-8 bytes
  // correctly shows that the argument decides, not the header.
  EXPECT_EQ(DXFReader::read_bytes(dxf.str(), "utf-8", "u.dxf")->entities.at(0).text, "Подстанция «Южная»");
}

TEST(EntityFilter, KeepsWhatTouchesTheAreaByTheRuleOfEachType) {
  DxfText dxf;
  // The area is 0 to 10 both ways. The circle at x 12 with radius 3 reaches back to 9. The arc is
  // the left half of a circle around x -2, so its curve lies wholly outside, but the full circle
  // reaches x 1 and that is what counts.
  dxf.line(-5, 5, 15, 5)                               // crosses: passes
      .line(20, 20, 30, 30)                            // outside: dropped
      .circle(12, 5, 3)                                // centre outside, square overlaps: passes
      .entity("ARC", {{8, "0"}, {10, "-2"}, {20, "5"}, {40, "3"}, {50, "90"}, {51, "270"}})  // circle overlaps
      .text(11, 5, 1, "снаружи")                       // insertion point outside, letters inside: dropped
      .text(5, 5, 1, "внутри")
      .lwpolyline({{-5, -5}, {15, 15}})                // crosses with no vertex inside: dropped
      .polyline({{-5, 5}, {5, 5}})
      .entity("INSERT", {{8, "0"}, {2, "BLK"}, {10, "100"}, {20, "100"}});  // other types always pass
  const auto doc = read_text(dxf);
  EntityFilter filter(Bounds(0, 0, 10, 10));
  const auto kept = filter.filter_entities(DXFReader::get_all_entities(doc));
  std::vector<std::string> kept_types;
  for (const auto* e : kept.entities) kept_types.push_back(e->type);
  EXPECT_EQ(kept_types, (std::vector<std::string>{"LINE", "CIRCLE", "ARC", "TEXT", "POLYLINE", "INSERT"}));
  // Nine entities went in and six stayed. The type counters cover what was kept: two lines went
  // in, type_LINE is 1.
  const auto stats = filter.statistics();
  EXPECT_EQ(stats.at("total"), 9);
  EXPECT_EQ(stats.at("filtered"), 6);
  EXPECT_EQ(stats.at("type_LINE"), 1);
  // A second run replaces the statistics instead of adding to them, and the type counters of the
  // first run vanish.
  EXPECT_EQ(filter.filter_entities(EntityList{doc, {}}).size(), 0u);
  EXPECT_EQ(filter.statistics(), (std::map<std::string, int>{{"total", 0}, {"filtered", 0}}));
}

TEST(DxfService, WithoutAnAreaTakesTheExtentsAndEverything) {
  velto::test::TempDir dir;
  DxfText dxf;
  dxf.line(0, 0, 10, 10).line(100, 100, 110, 110);
  const auto path = dxf.write(dir / "схема.dxf");
  // With no area given, the returned one is the union of both lines, 0 to 110. With one given it
  // comes back unchanged, and the line starting at (100, 100) falls out.
  const auto [all_area, all] = DXFService::load_and_filter(path);
  EXPECT_EQ(all_area, Bounds(0, 0, 110, 110));
  EXPECT_EQ(all.size(), 2u);
  const auto [area, some] = DXFService::load_and_filter(path, Bounds(0, 0, 20, 20));
  EXPECT_EQ(area, Bounds(0, 0, 20, 20));
  EXPECT_EQ(some.size(), 1u);
}

}  // namespace
}  // namespace velto::dxf
