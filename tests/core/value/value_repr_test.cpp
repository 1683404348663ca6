/*
 * Checks that values are written by the kind they hold, alone and in a Row, so the integer 5 and
 * the real 5.0 stay distinct and an empty value reads None.
 */
#include "core/value/value_repr.h"

#include <gtest/gtest.h>

namespace velto::text {
namespace {

TEST(ValueRepr, WritesEachKindOfValue) {
  EXPECT_EQ(repr(Value{}), "None");
  EXPECT_EQ(repr(Value{false}), "False");
  EXPECT_EQ(repr(Value{std::int64_t{-7}}), "-7");
  EXPECT_EQ(repr(Value{2.0}), "2.0");
  EXPECT_EQ(repr(Value{std::string("Узел 1")}), "'Узел 1'");
}

TEST(ValueRepr, WritesListsOfValues) {
  EXPECT_EQ(list_text(Row{Value{}, Value{true}, Value{std::int64_t{5}}, Value{5.0}, Value{std::string("Л'Э")}}),
            "[None, True, 5, 5.0, \"Л'Э\"]");
  EXPECT_EQ(list_text(Row{}), "[]");
}

}  // namespace
}  // namespace velto::text
