/*
 * Checks the conversion of four frame bounds to DXF bounds: integers, reals and texts with a
 * decimal comma must give the same result, and unreadable text must raise ValueError.
 */
#include "core/for_rastr/formulas_grf.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto {
namespace {

TEST(FrameBoundsToDxf, NumbersAndTextsWithCommas) {
  const DxfBounds expected{-246, 636, 270, 782};
  EXPECT_EQ(frame_bounds_to_dxf(Value{std::int64_t{-133}}, Value{-251.0}, Value{std::int64_t{258}}, Value{73.0}),
            expected);
  EXPECT_EQ(frame_bounds_to_dxf(Value{std::string("-133,0")}, Value{std::string("-251")}, Value{std::string("258,0")},
                                Value{std::string("73")}),
            expected);
  const DxfBounds half = frame_bounds_to_dxf(Value{std::string("0,5")}, Value{0.0}, Value{1.0}, Value{1.0});
  // The comma in "0,5" is read as a decimal point. Both left bounds fit 2x + 20: 0.5 gives 21, and
  // -133 gives -246.
  EXPECT_DOUBLE_EQ(half.xmin, 21.0);
  EXPECT_THROW(frame_bounds_to_dxf(Value{std::string("x")}, Value{0.0}, Value{1.0}, Value{1.0}), ValueError);
}

}  // namespace
}  // namespace velto
