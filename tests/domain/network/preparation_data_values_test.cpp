/*
 * Checks the conversion of table cells to numbers: units, blanks and decimal commas are cleaned
 * from text, while real numbers pass through unchanged.
 */
#include "domain/network/preparation_data_values.h"

#include <gtest/gtest.h>

#include "core/error/error.h"

namespace velto {
namespace {

TEST(ToFloat, TextsWithUnitsCommasAndSigns) {
  // Dashes are dropped from text, so "-5" reads as 5 and a lone dash as 0. A numeric −7.5 keeps
  // its sign.
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"31,5 кА", 31.5}, {"110 кВ", 110.0}, {"3 сек.", 3.0}, {"1 000", 1000.0}, {"-", 0.0},
      {"   ", 0.0},      {" - -", 0.0},     {"-5", 5.0},     {"0,25 с", 0.25},  {"630 А", 630.0},
      {"40 КА", 40.0},   {"2.5с.", 2.5},    {"", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(to_float(Value{std::string(c.text)}), c.expected) << c.text;
}

TEST(ToFloat, EmptyAndNumbers) {
  EXPECT_DOUBLE_EQ(to_float(Value{}), 0.0);
  EXPECT_DOUBLE_EQ(to_float(Value{-7.5}), -7.5);
  EXPECT_DOUBLE_EQ(to_float(Value{std::int64_t{12}}), 12.0);
}

TEST(ToFloat, FailureNamesTheCleanedText) {
  try {
    to_float(Value{std::string("110 kV")});
    FAIL();
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "Невозможно преобразовать '110kv' в float");
  }
  // A unit with no digits is an error, unlike an empty cell, which gives 0.
  EXPECT_THROW(to_float(Value{std::string("кА")}), ValueError);
}

}  // namespace
}  // namespace velto
