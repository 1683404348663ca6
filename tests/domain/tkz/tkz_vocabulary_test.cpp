// Column and table titles that readers compare as exact texts, letter by letter.
#include <gtest/gtest.h>

#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"

namespace velto {
namespace {

TEST(TkzVocabulary, MixedScriptTitlesAreExact) {
  // Latin "T", "a" and final "c".
  EXPECT_EQ(enum_value(TableNode::TKZ_TIME_CONSTANT_3F), "Ta \xd1\x8d\xd0\xba\xd0\xb2, c");
  // Cyrillic "В" first, bullet operator U+2219, Cyrillic final "с".
  EXPECT_EQ(enum_value(TableNode::B_THERMAL_MAX),
            "\xd0\x92\xd1\x82\xd0\xb5\xd1\x80\xd0\xbc.\xd1\x80\xd0\xb0\xd1\x81\xd1\x87, "
            "\xd0\xba\xd0\x90^2\xe2\x88\x99\xd1\x81");
  // Latin "i" of the peak current, Latin "t" of the clearing time of a connection.
  EXPECT_EQ(enum_value(TableVetv::TKZ_SHOCK).substr(0, 1), "i");
  EXPECT_EQ(enum_value(TableVetv::TIME_KZ).substr(0, 1), "t");
  EXPECT_EQ(enum_value(TableEquipment::UNOM).substr(0, 1), "U");
  // One title with a blank after "Iтерм.", one without.
  EXPECT_EQ(enum_value(TableNode::I_THERMAL_3F), "Iтерм.экв. 3ф, кА");
  EXPECT_EQ(enum_value(TableNode::I_THERMAL_1F), "Iтерм. экв. 1ф, кА");
}

TEST(TkzVocabulary, TablesAndColumnOrder) {
  EXPECT_EQ(enum_name(NameTablesTKZ::NODE), "NODE");
  EXPECT_EQ(enum_value(NameTablesTKZ::NODE), enum_value(NameSheetsTKZ::NODE));
  EXPECT_EQ(enum_size<TableNode>, 20u);
  EXPECT_EQ(enum_size<TableVetv>, 18u);
  EXPECT_EQ(enum_value(TableVetv::NY_BEGINNING), enum_value(TableNode::NY));
  EXPECT_EQ(enum_values<TableEquipment>().size(), 15u);
  EXPECT_EQ(enum_values<TableEquipment>()[3], "name");
  EXPECT_EQ(enum_values<TableEquipmentForBindRM>()[1], "Точность");
  EXPECT_EQ(enum_values<TableEquipmentNotInRM>().back(), "Данные отсутствующие в РМ");
  EXPECT_EQ(VALUE_DEFAULT, "-");
}

}  // namespace
}  // namespace velto
