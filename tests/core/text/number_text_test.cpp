/*
 * Rounds doubles, prints them in fixed and shortest form, and parses numbers back from text.
 * Rounding and fixed printing work on the exact binary value, with true ties going to the even
 * digit, and a large pseudo-random comparison holds the two to the same answer. The remaining
 * tables fix the text layout, the accepted input and the error messages.
 */
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/error/error.h"
#include "core/text/number_parse.h"

namespace velto::text {
namespace {

TEST(RoundHalfEven, RoundsTheExactBinaryValue) {
  // 0.125 is stored exactly, so it is a real tie and goes to the even 0.12. 2.675 is stored
  // slightly below its decimal form, so it gives 2.67 without being a tie. Negative digits round
  // left of the point: 1250 to hundreds gives 1200, 1350 gives 1400.
  const struct {
    double value;
    int ndigits;
    double expected;
  } cases[] = {
      {0.5, 0, 0.0},        {1.5, 0, 2.0},        {2.5, 0, 2.0},       {-2.5, 0, -2.0},     {3.5, 0, 4.0},
      {0.125, 2, 0.12},     {0.375, 2, 0.38},     {2.675, 2, 2.67},    {1.005, 2, 1.0},     {0.285, 2, 0.28},
      {1234.5, -1, 1230.0}, {1250.0, -2, 1200.0}, {1350.0, -2, 1400.0}, {49.0, -2, 0.0},    {999.9, 0, 1000.0},
      {0.0001, 3, 0.0},     {123.456, 10, 123.456}, {5e-324, 400, 5e-324}, {1e300, -299, 1e300},
      {99.5, 0, 100.0},     {-0.4, 0, -0.0},
  };
  for (const auto& c : cases) {
    const double got = round_half_even(c.value, c.ndigits);
    EXPECT_EQ(got, c.expected) << c.value << " to " << c.ndigits;
    // -0.0 equals 0.0 in a comparison, so the sign of -0.4 rounded to zero needs its own check.
    EXPECT_EQ(std::signbit(got), std::signbit(c.expected)) << c.value;
  }
  EXPECT_TRUE(std::isnan(round_half_even(std::numeric_limits<double>::quiet_NaN(), 2)));
  EXPECT_EQ(round_half_even(-std::numeric_limits<double>::infinity(), 2), -std::numeric_limits<double>::infinity());
}

// A non-finite or huge value has no whole number: a cast would give -9223372036854775808.
TEST(RoundHalfEven, ToWholeRefusesWhatNoIntegerHolds) {
  EXPECT_EQ(round_to_whole(12.5), 12);
  EXPECT_EQ(round_to_whole(13.5), 14);
  EXPECT_EQ(round_to_whole(-4061.4), -4061);
  // 2^53 is accepted and 2^54 refused, although 2^54 fits in 64 bits. Beyond 2^53 a double can no
  // longer represent each integer.
  EXPECT_EQ(round_to_whole(0x1p53), std::int64_t{1} << 53);
  for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 9.7e55, -3.2e54, 0x1p54})
    EXPECT_FALSE(round_to_whole(bad).has_value()) << bad;
}

// The printed form rounds the exact binary value too: both must agree on every value, ties and near ties
// included.
TEST(RoundHalfEven, AgreesWithTheFixedForm) {
  std::vector<double> values{0.5, 2.5, 0.05, 0.15, 0.25, 0.35, 1.45, 2.675, 1.005, 4503599627370495.5, 1e15 + 0.5,
                             123456.785, 0.1 + 0.2, 9.995, 99.95, 0.045};
  // A xorshift generator: the start value must not be zero, because zero would stay zero. A fixed
  // start repeats the same values on each run.
  std::uint64_t state = 88172645463325252ULL;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The shift leaves 53 bits, as many as a double holds exactly, so unit lies in [0, 1).
    const double unit = static_cast<double>(state >> 11) * 0x1p-53;
    const int thousandths = static_cast<int>(state % 200000);
    // The cast comes before the subtraction, as an unsigned remainder below 3 would wrap.
    // Exponents run from -3 to 8.
    values.push_back(unit * std::pow(10.0, static_cast<int>(state % 12) - 3));
    values.push_back(thousandths / 1000.0 + 0.0005);  // near a tie after three decimals
    // For example, 1234 gives 123.45, near a tie after one decimal.
    values.push_back((thousandths + 0.5) / 10.0);
  }
  for (const double value : values)
    for (const int ndigits : {0, 1, 2, 3, 6}) {
      for (const double signed_value : {value, -value}) {
        // Parsing the printed text yields the double nearest to that decimal, so the results can
        // be compared exactly, without a tolerance.
        const double expected = *try_parse_double(format_fixed(signed_value, ndigits));
        EXPECT_EQ(round_half_even(signed_value, ndigits), expected) << signed_value << " to " << ndigits;
      }
    }
}

TEST(FormatFixed, MatchesPrintfStyleForms) {
  // 0.05 is stored slightly above its decimal form and prints as 0.1, while 0.35 is stored
  // slightly below and prints as 0.3. A negative value that rounds to zero keeps its sign, and
  // 9.96 carries into a new digit.
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.05, 1, "0.1"},   {0.25, 1, "0.2"},     {0.35, 1, "0.3"},  {2.5, 0, "2"},     {3.5, 0, "4"},
      {-0.04, 1, "-0.0"}, {1234.5678, 2, "1234.57"}, {0.0, 3, "0.000"}, {7.0, 1, "7.0"}, {9.96, 1, "10.0"},
      {1e21, 1, "1000000000000000000000.0"}, {0.001, 2, "0.00"}, {110.0, 0, "110"}, {2.675, 2, "2.67"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::infinity(), 1), "inf");
  EXPECT_EQ(format_fixed(std::numeric_limits<double>::quiet_NaN(), 1), "nan");
  // Unlike rounding, printing has no meaning for a negative number of decimals.
  EXPECT_THROW(format_fixed(1.0, -1), ValueError);
}

TEST(FloatRepr, ShortestDigitsLaidOutByExponent) {
  // The layout switches to an exponent at 1e16 and below 0.0001; 1e15 and 0.0001 are still written
  // out. Whole numbers get a trailing .0, and the exponent has at least two digits.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0.0"},          {-0.0, "-0.0"},         {1.0, "1.0"},           {0.1, "0.1"},
      {-2.5, "-2.5"},        {123.456, "123.456"},   {0.0001, "0.0001"},     {0.00012, "0.00012"},
      {0.00001, "1e-05"},    {-1.5e-7, "-1.5e-07"},  {1e15, "1000000000000000.0"}, {1e16, "1e+16"},
      {1.234e16, "1.234e+16"}, {1e100, "1e+100"},    {5e-324, "5e-324"},     {0.1 + 0.2, "0.30000000000000004"},
      {1.7976931348623157e308, "1.7976931348623157e+308"}, {259.904, "259.904"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_repr(c.value), c.text) << c.text;
  EXPECT_EQ(float_repr(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(float_repr(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(NumberParse, IsLocaleIndependentAndStrict) {
  EXPECT_EQ(parse_int(" 42 "), 42);
  EXPECT_EQ(parse_int("+7"), 7);
  EXPECT_EQ(parse_int("-15\t"), -15);
  EXPECT_DOUBLE_EQ(parse_double("1.5"), 1.5);
  // The no-break space is trimmed like ordinary white space.
  EXPECT_DOUBLE_EQ(parse_double("\u00a0-2.5e3\n"), -2500.0);
  EXPECT_DOUBLE_EQ(parse_double("+.5"), 0.5);
  EXPECT_TRUE(std::isinf(parse_double("inf")));
  for (const char* bad : {"", " ", "1,5", "1.5x", "abc", "+-1", "++1", "1 2"}) {
    EXPECT_FALSE(try_parse_double(bad).has_value()) << bad;
    EXPECT_THROW(parse_double(bad), ValueError) << bad;
  }
  // The last text is one above the largest 64-bit signed integer, so it must be refused, not
  // wrapped.
  for (const char* bad : {"1.5", "1e3", "", "9223372036854775808"}) EXPECT_THROW(parse_int(bad), ValueError) << bad;
  try {
    parse_double("1,5");
  } catch (const ValueError& e) {
    EXPECT_EQ(e.message(), "Значение не является числом: 1,5");
  }
}

}  // namespace
}  // namespace velto::text
