// The area rectangle and the DXF-to-canvas transformation.

#include <gtest/gtest.h>

#include <cmath>

#include "core/error/error.h"
#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/coordinate_transformer.h"
#include "support/error_of.h"

namespace velto::dxf {
namespace {

using velto::test::error_of;

TEST(Bounds, RefusesAnInvertedRectangleXFirst) {
  EXPECT_EQ(error_of<ValueError>([] { Bounds(5, 9, 1, 0); }), "xmin (5.0) не может быть больше xmax (1.0)");
  EXPECT_EQ(error_of<ValueError>([] { Bounds(0, 9, 1, 0); }), "ymin (9.0) не может быть больше ymax (0.0)");
  // A comparison with NaN is false, so a plain "xmin > xmax" test would let it through; the
  // constructor must refuse it all the same. Only the start of the message is compared, leaving
  // the spelling of NaN open.
  EXPECT_EQ(error_of<ValueError>([] { Bounds(0, 0, NAN, 1); }).substr(0, 4), "xmin");
  const Bounds b(0, 0, 4, 2);
  EXPECT_EQ(b.to_string(), "Bounds(xmin=0.0, ymin=0.0, xmax=4.0, ymax=2.0)");
  EXPECT_DOUBLE_EQ(b.area(), 8);
  EXPECT_EQ(b.center(), (std::array<double, 2>{2, 1}));
  EXPECT_EQ(b.expand(1), Bounds(-1, -1, 5, 3));
  // Shrinking by 1 brings the height from 2 to 0, which is still allowed. Shrinking by 2 would put
  // ymin at 2 and ymax at 0, so the constructor's check throws.
  EXPECT_EQ(b.expand(-1), Bounds(1, 1, 3, 1));
  EXPECT_THROW(b.expand(-2), ValueError);
  EXPECT_EQ(b.intersection(Bounds(4, 0, 9, 9)), Bounds(4, 0, 4, 2)) << "touching edges give a zero width";
  EXPECT_EQ(b.intersection(Bounds(5, 0, 9, 9)), std::nullopt);
  EXPECT_EQ(b.union_with(Bounds(-1, 1, 2, 7)), Bounds(-1, 0, 4, 7));
  // 300 units give 120 mm, or 0.4 mm per unit. At that ratio 2 units are 0.8 mm, and the expected
  // 0 shows that the fraction is cut off, not rounded.
  EXPECT_EQ(Bounds(0, 0, 300, 1).calculate_width_mm(), 120);
  EXPECT_EQ(Bounds(0, 0, 2, 1).calculate_width_mm(), 0);
}

TEST(Bounds, PointAndSegmentTests) {
  const Bounds b(0, 0, 100, 100);
  EXPECT_TRUE(b.contains_point(0, 100)) << "edges are inside";
  EXPECT_FALSE(b.contains_point(-0.001, 50));
  EXPECT_TRUE(b.intersects_line(-10, 50, 110, 50));
  EXPECT_FALSE(b.intersects_line(-10, -5, -1, 200));
  // The segment follows y = x + 105, so at x = 0 it is already at 105, above the rectangle. Only
  // its bounding box overlaps, which makes this a coarse test; clip_line finds nothing for the
  // same segment.
  EXPECT_TRUE(b.intersects_line(-10, 95, 5, 110)) << "box overlap near a corner counts";
}

TEST(Bounds, ClipsSegmentsCohenSutherland) {
  const Bounds b(0, 0, 100, 100);
  using Segment = std::array<double, 4>;
  // The corner case runs along y = 100 - x: cutting at the top edge y = 100 gives x = 0, which
  // already lies on the left edge, so the second cut changes nothing.
  const std::vector<std::pair<Segment, std::optional<Segment>>> cases = {
      {{-10, 50, 110, 50}, Segment{0, 50, 100, 50}},   // across
      {{10, 10, 20, 20}, Segment{10, 10, 20, 20}},     // inside
      {{30, 30, 30, 30}, Segment{30, 30, 30, 30}},     // zero length inside
      {{-10, -5, -1, 200}, std::nullopt},              // both ends left
      {{120, 150, 150, 120}, std::nullopt},            // corner region, both outside
      {{-50, 150, 50, 50}, Segment{0, 100, 50, 50}},   // corner end: top first, then left
      {{-10, 95, 5, 110}, std::nullopt},               // passes outside near the corner
      {{50, 50, 150, 150}, Segment{50, 50, 100, 100}},
  };
  for (const auto& [segment, expected] : cases) {
    const auto clipped = b.clip_line(segment[0], segment[1], segment[2], segment[3]);
    // Must stop the test on a mismatch, because the loop below dereferences both optionals.
    ASSERT_EQ(clipped.has_value(), expected.has_value()) << segment[0] << "," << segment[1];
    if (!expected) continue;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR((*clipped)[i], (*expected)[i], 1e-9) << segment[0] << "," << segment[1];
  }
}

TEST(CoordinateTransformer, ChecksItsSizesInOrder) {
  const Bounds b(0, 0, 1, 1);
  // In the last case the margin is taken from both sides: 2 * 10 uses up the whole height of 20
  // and leaves nothing to draw on.
  const std::vector<std::tuple<int, int, int, std::string>> cases = {
      {0, 10, 1, "target_width должна быть положительной: 0"},
      {10, -1, 1, "target_height должна быть положительной: -1"},
      {10, 10, -1, "margin не может быть отрицательной: -1"},
      {30, 20, 10, "margin (10) слишком большая для размеров 30x20"},
  };
  for (const auto& [w, h, m, message] : cases)
    EXPECT_EQ(error_of<ValueError>([&] { CoordinateTransformer(b, w, h, m); }), message);
}

TEST(CoordinateTransformer, CentresTheAreaAndTurnsTheYAxis) {
  const CoordinateTransformer t(Bounds(0, 0, 100, 100), 500, 500);
  // With the default margin of 10 on each side, 500 - 20 = 480 pixels remain for 100 units, so the
  // scale is 4.8. The Y axis is turned by measuring down from ymax: y = 50 lands at 10 + 50 * 4.8
  // = 250.
  EXPECT_DOUBLE_EQ(t.scale(), 4.8);
  EXPECT_DOUBLE_EQ(t.offset_x(), 10);
  EXPECT_DOUBLE_EQ(t.offset_y(), 10);
  EXPECT_EQ(t.transform_point(50, 50), (std::array<double, 2>{250, 250}));
  EXPECT_EQ(t.transform_point(0, 100), (std::array<double, 2>{10, 10})) << "the top edge lands on offset_y";
  const auto back = t.inverse_transform_point(250, 10);
  EXPECT_DOUBLE_EQ(back[0], 50);
  EXPECT_DOUBLE_EQ(back[1], 100);

  const CoordinateTransformer wide(Bounds(0, 0, 200, 100), 1181, 590);
  // The smaller ratio wins, so the area fits both ways: 1161 / 200 = 5.805 across, 570 / 100 = 5.7
  // down. The drawing is then 1140 wide, and half of the remaining 41 pixels gives the offset
  // 20.5.
  EXPECT_DOUBLE_EQ(wide.scale(), 5.7);
  EXPECT_DOUBLE_EQ(wide.offset_x(), 20.5);
  EXPECT_DOUBLE_EQ(wide.offset_y(), 10);
  EXPECT_DOUBLE_EQ(wide.transform_length(2), 11.4);

  const CoordinateTransformer flat(Bounds(0, 5, 40, 5), 100, 100);
  EXPECT_DOUBLE_EQ(flat.scale(), 1.0) << "a zero height draws one pixel per unit";
  // At scale 1 the 40 units take 40 pixels, so (100 - 40) / 2 = 30. The zero height is centred at
  // 50.
  EXPECT_DOUBLE_EQ(flat.offset_x(), 30);
  EXPECT_DOUBLE_EQ(flat.offset_y(), 50);
}

}  // namespace
}  // namespace velto::dxf
