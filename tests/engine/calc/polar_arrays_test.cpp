/*
 * Checks array routines for the angle and magnitude of points given as two columns. Accuracy is
 * measured against std::atan2, as a distance in representable doubles or, for special values, bit
 * for bit. Consistency is checked between the block widths usable on the machine and the call for
 * a single element, which must agree bit for bit apart from NaN. A seeded generator supplies
 * ordinary points, and hand-written lists supply zeros, infinities, NaN and values at the ends of
 * the range.
 */
#include "engine/calc/polar_arrays.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using namespace velto::engine::calc;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest subnormal and, below it, the largest finite double. Both are valid inputs, but
// their quotient underflows to 0 or overflows to infinity, depending on which is on top.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();
constexpr double kHuge = std::numeric_limits<double>::max();

// Distance in representable doubles (±0 are 0 apart).
std::int64_t ulps_between(double a, double b) {
  // The bits of positive doubles, read as integers, already rise with the value; those of negative
  // ones run the other way and are mirrored here. -0.0 has the bits of the minimum integer and
  // maps to 0, and the smallest negative subnormal maps to -1, so neighbours across zero are 1
  // apart. NaN has no place in this order and must be handled before the call.
  auto ordered = [](double d) {
    const auto i = std::bit_cast<std::int64_t>(d);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

// Unlike ==, this tells 0.0 from -0.0. Two NaN with different bits count as different, so callers
// test for NaN separately.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Keeps the widths that array_lanes_usable accepts, so the tests below do not call a width the
// machine cannot run.
std::vector<ArrayLanes> usable_lanes() {
  std::vector<ArrayLanes> lanes;
  for (const ArrayLanes l : {ArrayLanes::One, ArrayLanes::Two, ArrayLanes::Four, ArrayLanes::Eight})
    if (array_lanes_usable(l)) lanes.push_back(l);
  return lanes;
}

// Random points over many binades, and near the places where the reduction changes: |y| = |x| and
// |y| = tan(π/8)·|x|, in every quadrant.
struct Points {
  std::vector<double> y, x;
};
Points random_points(std::size_t count) {
  // The seed is fixed so that a failing point comes back on the next run with the same library.
  std::mt19937_64 random(20261218);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-80, 80);
  Points p;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = std::ldexp(unit(random), exponent(random));
    double y = 0;
    // Four kinds of point in turn: y independent of x; |y| within a relative 1e-7 of |x|; |y|
    // within a relative 1e-9 of tan(π/8)·|x|; and |y| no larger than |x|. In the two middle cases
    // copysign draws a fresh sign, which is what spreads the near-boundary points over the
    // quadrants.
    switch (i % 4) {
      case 0: y = std::ldexp(unit(random), exponent(random)); break;
      case 1: y = std::copysign(x * (1 + 1e-7 * unit(random)), unit(random)); break;
      case 2: y = std::copysign(x * 0.41421356237309503 * (1 + 1e-9 * unit(random)), unit(random)); break;
      default: y = x * unit(random); break;
    }
    p.y.push_back(y);
    p.x.push_back(x);
  }
  return p;
}

// There are two demands: the cases in the first list must match std::atan2 exactly, while the
// ordinary but awkward ratios in the second may differ by up to 2 representable doubles.
TEST(PolarArrays, HardCasesAsStdAtan2) {
  struct Case {
    double y, x;
  };
  const Case exact[] = {
      // signs of zero and the axes
      {0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {0.0, 5.0}, {-0.0, 5.0}, {0.0, -5.0}, {-0.0, -5.0},
      {5.0, 0.0}, {5.0, -0.0}, {-5.0, 0.0}, {-5.0, -0.0},
      // infinities
      {kInf, kInf}, {-kInf, kInf}, {kInf, -kInf}, {-kInf, -kInf}, {1.0, kInf}, {-1.0, kInf}, {1.0, -kInf},
      {-1.0, -kInf}, {kInf, 1.0}, {kInf, -1.0}, {-kInf, 0.0}, {kHuge, kInf},
      // NaN in either place
      {kNaN, 1.0}, {1.0, kNaN}, {kNaN, kNaN}, {kNaN, kInf}, {kInf, kNaN},
      // |y| = |x| at the ends of the range
      {1.0, 1.0}, {-1.0, -1.0}, {kHuge, kHuge}, {kHuge, -kHuge}, {kTiny, kTiny}, {kTiny, -kTiny},
      // ratios that underflow or overflow
      {kTiny, kHuge}, {-kTiny, -kHuge}, {kHuge, kTiny}, {kHuge, -kTiny}, {1e-300, 1e300}, {1e300, -1e-300},
  };
  for (const auto& [y, x] : exact) {
    const double ours = atan2_of(y, x), theirs = std::atan2(y, x);
    // For NaN it is enough that the result is NaN; its sign and payload bits are not compared.
    if (std::isnan(theirs)) {
      EXPECT_TRUE(std::isnan(ours)) << y << ", " << x;
    } else {
      // Bits are compared because the sign of zero matters here: (-0.0, 5.0) must give -0.0, which
      // == would accept as 0.0.
      EXPECT_TRUE(same_bits(ours, theirs)) << y << ", " << x << ": " << ours << " against " << theirs;
    }
  }
  // Values a rounding step away from the two boundaries, subnormal pairs, and pairs near the top
  // of the range whose sum would overflow, such as 1.7e308 and 1.6e308.
  const Case close[] = {{1.0, 1.0 + 1e-15}, {1.0 + 1e-15, 1.0}, {-3.0, 3.0000000000000004},
                        {0.41421356237309503, 1.0}, {0.4142135623730951, -1.0}, {-0.414213562373095, 1.0},
                        {1e-310, 3e-310}, {3e-310, -1e-310}, {1e-160, 1e150}, {1e150, 1e-160},
                        {1.7e308, 1.6e308}, {-1.6e308, 1.7e308}};
  for (const auto& [y, x] : close) EXPECT_LE(ulps_between(atan2_of(y, x), std::atan2(y, x)), 2) << y << ", " << x;
}

TEST(PolarArrays, WithinTwoUlpOfStdAtan2AtRandomPoints) {
  const Points p = random_points(200'000);
  std::vector<double> out(p.x.size());
  // The whole set goes through one array call, so this measures the array path rather than the
  // single-element one.
  atan2_of(p.y.data(), p.x.data(), p.x.size(), out.data());
  std::int64_t worst = 0;
  for (std::size_t i = 0; i < out.size(); ++i) worst = std::max(worst, ulps_between(out[i], std::atan2(p.y[i], p.x[i])));
  EXPECT_LE(worst, 2);
}

// Each element's number is the same at every width and alone, so a cell read alone equals its
// column; lengths that leave a rest after the wide blocks, and special values among ordinary ones.
TEST(PolarArrays, EveryWidthGivesTheSameBits) {
  Points p = random_points(1'001);
  // Each special value is used once as y and once as x, which adds 14 points at the end of the
  // 1001 random ones.
  for (const double special : {0.0, -0.0, kInf, -kInf, kNaN, kTiny, kHuge}) {
    p.y.push_back(special);
    p.x.push_back(-1.5);
    p.y.push_back(2.5);
    p.x.push_back(special);
  }
  const std::size_t n = p.x.size();
  enum class Form { Atan2, Degrees, Magnitude };
  for (const Form form : {Form::Atan2, Form::Degrees, Form::Magnitude}) {
    // With n = 1015 these lengths leave rests of 7, 6, 5, 4, 2, 0 and 1 after blocks of eight.
    // Length 9 is one such block and one element over, and length 0 must do nothing.
    for (const std::size_t length : {n, n - 1, n - 2, n - 3, n - 5, n - 7, std::size_t{9}, std::size_t{1}, std::size_t{0}}) {
      for (const ArrayLanes lanes : usable_lanes()) {
        // Neither atan2 nor a magnitude can give -7, so in those forms an element the routine
        // skipped shows up in the comparison.
        std::vector<double> out(length, -7.0);
        // The argument order differs between the forms: atan2_of takes y first, the other two take
        // x first.
        if (form == Form::Atan2) atan2_of(lanes, p.y.data(), p.x.data(), length, out.data());
        if (form == Form::Degrees) angles_degrees(lanes, p.x.data(), p.y.data(), length, out.data());
        if (form == Form::Magnitude) magnitudes_of(lanes, p.x.data(), p.y.data(), length, out.data());
        for (std::size_t i = 0; i < length; ++i) {
          const double alone = form == Form::Atan2     ? atan2_of(p.y[i], p.x[i])
                               : form == Form::Degrees ? angle_degrees(p.x[i], p.y[i])
                                                       : magnitude_of(p.x[i], p.y[i]);
          ASSERT_TRUE(same_bits(out[i], alone) || (std::isnan(out[i]) && std::isnan(alone)))
              << "form " << static_cast<int>(form) << " lanes " << static_cast<int>(lanes) << " element " << i << ": "
              << out[i] << " against " << alone;
        }
      }
    }
  }
}

// The magnitude is the root of re² + im², and 0 when that sum is not finite or underflows to zero.
// 1e200 squared overflows and 1e-200 squared vanishes, so both give 0, whereas 1e-150 squared is
// still representable and gives a root.
TEST(PolarArrays, MagnitudeIsTheRootOrZero) {
  struct Case {
    double re, im, magnitude;
  };
  const Case cases[] = {{3.0, -4.0, 5.0},   {-0.0, 0.0, 0.0}, {kInf, 1.0, 0.0}, {1.0, kNaN, 0.0},
                        {1e200, 1e200, 0.0}, {1e-200, 0.0, 0.0}, {kTiny, kTiny, 0.0}, {1e-150, 0.0, std::sqrt(1e-150 * 1e-150)}};
  for (const auto& [re, im, magnitude] : cases) {
    // Five equal elements make full blocks and a rest at widths of two and four, so both paths
    // must return the same magnitude.
    std::vector<double> out(5);
    const double re5[] = {re, re, re, re, re}, im5[] = {im, im, im, im, im};
    magnitudes_of(re5, im5, 5, out.data());
    for (const double m : out) EXPECT_TRUE(same_bits(m, magnitude)) << re << ", " << im << ": " << m;
  }
}

TEST(PolarArrays, DegreesAsTheCurrentColumnsGiveThem) {
  // 0 where the magnitude reads as 0: re² + im² zero, overflowing or NaN.
  struct Case {
    double re, im, degrees;
  };
  // The zero rule comes before the angle: (-0.0, -0.0) gives plain 0, where std::atan2 would give
  // -π. With a usable magnitude the sign of im survives, so (-1, 0.0) gives 180 and (-1, -0.0)
  // gives -180.
  const Case cases[] = {{0.0, 0.0, 0.0},   {-0.0, -0.0, 0.0},  {kInf, 1.0, 0.0},   {1.0, -kInf, 0.0},
                        {kNaN, 1.0, 0.0},  {1.0, kNaN, 0.0},   {1e200, 1e200, 0.0}, {1.0, 0.0, 0.0},
                        {1.0, -0.0, -0.0}, {-1.0, 0.0, 180.0}, {-1.0, -0.0, -180.0}, {0.0, 2.0, 90.0},
                        {0.0, -2.0, -90.0}, {3.0, 3.0, 45.0},  {-3.0, 3.0, 135.0},  {-3.0, -3.0, -135.0}};
  for (const auto& [re, im, degrees] : cases)
    EXPECT_TRUE(same_bits(angle_degrees(re, im), degrees)) << re << ", " << im << ": " << angle_degrees(re, im);

  const Points p = random_points(200'000);
  std::vector<double> out(p.x.size());
  angles_degrees(p.x.data(), p.y.data(), p.x.size(), out.data());
  std::int64_t worst = 0;
  for (std::size_t i = 0; i < out.size(); ++i)
    worst = std::max(worst, ulps_between(out[i], std::atan2(p.y[i], p.x[i]) * 180.0 / std::numbers::pi));
  // One more than the bound for radians, as turning the angle into degrees rounds again.
  EXPECT_LE(worst, 3);
}

}  // namespace
