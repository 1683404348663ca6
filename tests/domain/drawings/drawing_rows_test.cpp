// Codes of situations read back from the work database as texts, whatever type SQLite gave them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "domain/drawings/drawing_rows.h"

namespace velto {
namespace {

TEST(DrawingRows, CodeTextOfEveryStoredForm) {
  EXPECT_EQ(drawings::code_text(Value{}), "");
  EXPECT_EQ(drawings::code_text(Value{2611.0}), "2611");
  EXPECT_EQ(drawings::code_text(Value{std::string("2611.5.1")}), "2611.5.1");
  // A whole real too large for an integer stays a real, never an undefined cast.
  EXPECT_NE(drawings::code_text(Value{9.7e55}), "");
  EXPECT_EQ(drawings::code_text(Value{9.7e55}).find('-'), std::string::npos);
  EXPECT_NE(drawings::code_text(Value{std::numeric_limits<double>::infinity()}), "");
}

}  // namespace
}  // namespace velto
