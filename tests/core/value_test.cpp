/*
 * Pins how numbers and values convert to text and back, and how an error keeps the exception that
 * caused it.
 */
#include "core/value/value.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto {
namespace {

// The digits are the fewest that read back as the same double, hence the long form of 0.1 + 0.2.
// Notation changes at both ends: 0.0001 and 1e15 are plain, 1.5e-5 and 1e16 take an exponent of at
// least two digits.
TEST(FloatRepr, MatchesTheStoredTextForms) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0.5"},           {1.0, "1.0"},         {100000000.0, "100000000.0"}, {-0.0, "-0.0"},
      {0.0, "0.0"},           {1e16, "1e+16"},      {1.5e-5, "1.5e-05"},          {0.0001, "0.0001"},
      {123.456, "123.456"},   {0.1 + 0.2, "0.30000000000000004"},                 {1e15, "1000000000000000.0"},
      {-2.5e-7, "-2.5e-07"},  {1.7976931348623157e308, "1.7976931348623157e+308"}, {88.5, "88.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::float_repr(c.value), c.text) << c.text;
  EXPECT_EQ(text::float_repr(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(text::float_repr(-std::numeric_limits<double>::infinity()), "-inf");
}

TEST(Value, KeepsIntAndRealApartAndConverts) {
  EXPECT_EQ(as_text(Value{std::int64_t{5}}), "5");
  EXPECT_EQ(as_text(Value{5.0}), "5.0");
  EXPECT_EQ(as_text(Value{true}), "True");
  EXPECT_EQ(as_text(Value{}), "");
  EXPECT_DOUBLE_EQ(as_double(Value{std::string(" 2.5 ")}), 2.5);
  // The fraction is dropped, not rounded.
  EXPECT_EQ(as_int(Value{7.9}), 7);
  // None of these fits a 64-bit integer, and a plain cast of them would be undefined behaviour.
  for (const double no_integer : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 9.7e55})
    EXPECT_THROW(as_int(Value{no_integer}), ValueError) << no_integer;
  EXPECT_THROW(as_double(Value{std::string("abc")}), ValueError);
  EXPECT_THROW(as_double(Value{}), ValueError);
}

TEST(Error, CarriesKindCauseAndStack) {
  try {
    try {
      throw KeyError("inner");
    } catch (...) {
      // Must run inside the catch block, while the KeyError is still the current exception.
      rethrow_as(ValueError("outer"));
    }
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.kind(), "ValueError");
    EXPECT_EQ(e.message(), "outer");
    // Stops the test on a null cause, since rethrowing a null exception pointer is undefined.
    ASSERT_TRUE(e.cause());
    try {
      std::rethrow_exception(e.cause());
    } catch (const KeyError& inner) {
      EXPECT_EQ(inner.message(), "inner");
    }
    EXPECT_FALSE(e.stack().empty());
    EXPECT_FALSE(stack_frames(e).empty());
  }
}

}  // namespace
}  // namespace velto
