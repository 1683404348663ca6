// The text handed to dxflib: unread groups of the drawn entity types leave the entity section, the
// rest of the file stays as it was, and the polyline kinds are noted in file order.

#include <gtest/gtest.h>

#include <string>

#include "infrastructure/dxf/dxflib_feed.h"

namespace velto::dxf {
namespace {

std::string section(const std::string& name, const std::string& body) {
  return "  0\nSECTION\n  2\n" + name + "\n" + body + "  0\nENDSEC\n";
}

// Groups every drawn type shares: handle, subclass, layer, colour, true colour, line weight, scale, line type.
const std::string kCommon = "  5\n1A\n100\nAcDbEntity\n  8\n0\n 62\n7\n420\n255\n370\n0\n 48\n1.0\n  6\nCONTINUOUS\n";
const std::string kKeptCommon = "  8\n0\n 62\n7\n420\n255\n  6\nCONTINUOUS\n";

TEST(DxflibFeed, LeavesOutOnlyTheUnreadGroupsOfDrawnEntities) {
  const struct {
    const char* type;
    std::string groups, kept;
  } cases[] = {
      {"TEXT",
       kCommon + "100\nAcDbText\n 10\n1.0\n 20\n2.0\n 30\n0.0\n 40\n2.5\n  1\nУзел\n 50\n90.0\n 41\n1.0\n 51\n0.0\n"
                 "  7\nStandard\n 71\n0\n 72\n1\n 11\n3.0\n 21\n4.0\n 31\n0.0\n 73\n2\n",
       kKeptCommon + " 10\n1.0\n 20\n2.0\n 40\n2.5\n  1\nУзел\n 50\n90.0\n 72\n1\n 11\n3.0\n 21\n4.0\n 73\n2\n"},
      // A rotation of 0 is the library's default; any other stays.
      {"TEXT", kCommon + " 10\n1\n 20\n2\n 50\n0.0\n  1\nА\n", kKeptCommon + " 10\n1\n 20\n2\n  1\nА\n"},
      {"TEXT", kCommon + " 50\n-0.5\n", kKeptCommon + " 50\n-0.5\n"},
      {"LINE", kCommon + " 10\n1\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n0\n", kKeptCommon + " 10\n1\n 20\n2\n 11\n3\n 21\n4\n"},
      {"CIRCLE", kCommon + " 10\n1\n 20\n2\n 30\n0\n 40\n0.5\n", kKeptCommon + " 10\n1\n 20\n2\n 40\n0.5\n"},
      {"LWPOLYLINE", kCommon + " 90\n2\n 70\n0\n 10\n1\n 20\n2\n 10\n3\n 20\n4\n",
       kKeptCommon + " 90\n2\n 70\n0\n 10\n1\n 20\n2\n 10\n3\n 20\n4\n"},
      // The direction of a paragraph text gives its rotation; other types are left whole.
      {"MTEXT", kCommon + " 10\n1\n 20\n2\n 30\n0\n 11\n0\n 21\n1\n  1\nТекст\n",
       kCommon + " 10\n1\n 20\n2\n 30\n0\n 11\n0\n 21\n1\n  1\nТекст\n"},
      {"INSERT", kCommon + "  2\nBLK\n 10\n0\n 20\n0\n 30\n0\n 41\n2\n", kCommon + "  2\nBLK\n 10\n0\n 20\n0\n 30\n0\n 41\n2\n"},
  };
  for (const auto& c : cases) {
    const std::string entity = std::string("  0\n") + c.type + "\n";
    const std::string file = section("ENTITIES", entity + c.groups) + "  0\nEOF\n";
    const std::string cleared = std::string(c.type) == "LWPOLYLINE" ? "90\n0\n" : "";
    EXPECT_EQ(make_dxflib_feed(file).text, section("ENTITIES", entity + cleared + c.kept) + "  0\nEOF\n") << c.type;
  }
}

TEST(DxflibFeed, KeepsOtherSectionsAndLineEndsAndNotesPolylineKinds) {
  const std::string tables = section("TABLES", "  0\nLAYER\n  5\n10\n100\nAcDbLayerTableRecord\n  2\nA\n370\n0\n");
  const std::string blocks = section("BLOCKS", "  0\nBLOCK\n  2\nBLK\n  0\nTEXT\n  5\n2B\n 30\n0\n  0\nENDBLK\n");
  const std::string entities = section(
      "ENTITIES",
      "  0\r\nPOLYLINE\r\n  5\r\n3C\r\n 10\r\n0\r\n  0\r\nVERTEX\r\n 30\r\n0\r\n  0\r\nSEQEND\r\n  0\r\nLWPOLYLINE\r\n"
      " 90\r\n0\r\n  0\r\nPOLYLINE\r\n");
  const auto feed = make_dxflib_feed(tables + blocks + entities + "  0\nEOF\n");
  EXPECT_EQ(feed.text, tables + blocks +
                           section("ENTITIES",
                                   "  0\r\nPOLYLINE\r\n 10\r\n0\r\n  0\r\nVERTEX\r\n 30\r\n0\r\n  0\r\nSEQEND\r\n  0\r\nLWPOLYLINE\r\n"
                                   "90\n0\n 90\r\n0\r\n  0\r\nPOLYLINE\r\n") +
                           "  0\nEOF\n");
  EXPECT_EQ(feed.light_polylines, (std::deque<bool>{false, true, false}));
  EXPECT_EQ(feed.objects, 16u);
}

// The library carries the arrays of these records over to the next one that states no counts; a record
// started by group 9 counts as well, in any section.
TEST(DxflibFeed, ClearsTheCountsOfEveryRecordTheLibraryAllocatesFor) {
  const std::string tables =
      section("TABLES", "  9\nLEADER\n 76\n2\n  0\nSPLINE\n 72\n1\n  0\nHATCH\n 91\n1\n  0\nLAYER\n  2\nA\n");
  EXPECT_EQ(make_dxflib_feed(tables + "  0\nEOF").text,
            section("TABLES", "  9\nLEADER\n76\n0\n 76\n2\n  0\nSPLINE\n72\n0\n73\n0\n74\n0\n 72\n1\n"
                              "  0\nHATCH\n93\n0\n 91\n1\n  0\nLAYER\n  2\nA\n") +
                "  0\nEOF");
}

}  // namespace
}  // namespace velto::dxf
