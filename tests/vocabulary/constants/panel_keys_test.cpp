// Panel field keys: stored names, captions and fresh values that task files and panels depend on.
#include <gtest/gtest.h>

#include "vocabulary/constants/panels/keys_calc.h"
#include "vocabulary/constants/panels/keys_calc_options.h"
#include "vocabulary/constants/panels/keys_explanatory_note.h"
#include "vocabulary/constants/panels/keys_graph.h"
#include "vocabulary/constants/panels/keys_model_edit.h"
#include "vocabulary/constants/panels/keys_model_source.h"
#include "vocabulary/constants/panels/keys_office.h"
#include "vocabulary/constants/panels/keys_static.h"
#include "vocabulary/constants/panels/keys_tkz.h"

namespace velto {
namespace {

// Keeps two strings of a member apart: enum_name gives its spelling in the code, enum_value the
// text attached to it. For PATH_XL these are "PATH_XL" and "path_xl", while MERGER has the same
// text for both. Renaming a member therefore changes its stored name.
TEST(PanelKeys, StoredNamesAreMemberNames) {
  EXPECT_EQ(enum_name(KeyPanelFolder::PATH_FOlDER), "PATH_FOlDER");
  // The member is spelled with a lower-case l, and lookup by name is exact, so the regular
  // spelling finds nothing. Correcting the member's spelling would change the stored key.
  EXPECT_EQ(enum_find_name<KeyPanelFolder>("PATH_FOLDER"), std::nullopt);
  EXPECT_EQ(enum_name(KeyPanelXL::PATH_XL), "PATH_XL");
  EXPECT_EQ(enum_value(KeyPanelXL::PATH_XL), "path_xl");
  EXPECT_EQ(enum_value(KeyPanelImportRM::MERGER), "MERGER");
  EXPECT_EQ(enum_name(KeysNamePath::FOLDER_ALL), "FOLDER_ALL");
  // Checking back() fixes which member is last, so a new member appended after it fails here.
  EXPECT_EQ(enum_names<KeysPrintTable>().back(), "PIVOT_DATA");
}

// For a labelled set enum_value returns a PanelField holding the caption, the default and, where
// there are any, the choices. Other sets, such as KeyPanelTKZ at CUSTOM_PIVOT, are compared
// through shared constants, so the text has one source.
TEST(PanelKeys, LabelledSetsCarryCaptionAndFreshValue) {
  const PanelField& pattern = enum_value(KeyPanelBRM::TABLE_NAME_BALANCE);
  EXPECT_EQ(pattern.label, "Название таблицы 1");
  EXPECT_EQ(pattern.default_value.text(), "Таблица [1] - Баланс реактивной мощности, Мвар");
  EXPECT_EQ(enum_value(KeyPanelTKZ::CUSTOM_PIVOT), PIVOT_OPTION_CUSTOM);
  EXPECT_EQ(enum_value(KeyPanelEquipmentCheck::SAVE_SOURCE_DATA).label, "Сохранять исходные данные в excel");
  EXPECT_EQ(enum_value(KeyPanelExplanatoryNoteOther::FORMAT_DESCRIPTION).default_value.text(), FORMAT_FULL_DESCRIPTION);
  EXPECT_EQ(enum_value(KeyPanelFormatList::ORIENTATION).default_value(), "Авто выбор");
  EXPECT_EQ(enum_value(KeyPanelFormatList::FORMAT).choices[1], "A3");
  // to_value keeps the type of the default: a switch gives a bool, and an empty path gives an
  // empty string rather than a null Value.
  EXPECT_EQ(enum_value(KeyPanelSaveExcelToPdf::AUTO_PAGE_SIZE).default_value.to_value(), Value{true});
  EXPECT_EQ(enum_value(KeyPanelFile::PATH_FILE).default_value.to_value(), Value{std::string()});
}

// The captions are written as bytes because Latin "c" and Cyrillic "с" (0xd1 0x81) look the same
// on screen. Retyping a caption in one script would pass unnoticed by eye yet change the string.
TEST(PanelKeys, MixedScriptsAndDashesAreKept) {
  // Latin "c" (0x63) in the captions of the pivot switches of the short-circuit panels.
  EXPECT_EQ(
      enum_value(KeyPanelTKZ::PIVOT_NODE).label,
      "\xd0\xa1\xd0\xb2\xd0\xbe\xd0\xb4\xd0\xbd\xd1\x8b\xd0\xb5 "
      "\xd1\x82\xd0\xb0\xd0\xb1\xd0\xbb\xd0\xb8\xd1\x86\xd1\x8b"
      " c \xd1\x82\xd0\xbe\xd0\xba\xd0\xb0\xd0\xbc\xd0\xb8 \xd0\x9a\xd0\x97 \xd0\xb2 \xd1\x83\xd0\xb7\xd0\xbb\xd0\xb5");
  // The spaces around the letter make the search match the standalone Latin preposition and not a
  // letter inside a word.
  EXPECT_NE(enum_value(KeyPanelTKZTT::PIVOT_NODE).label.find(" c "), std::string_view::npos);
  // En dash (U+2013) in the table pattern of the short-circuit tables, hyphen in the others.
  EXPECT_NE(enum_value(KeyPanelTKZ::PATTERN_NAME).default_value.text().find("] \xe2\x80\x93 "), std::string_view::npos);
  // The search text starts at the closing bracket of the table number, so it tests the dash right
  // after the number and no other hyphen in the pattern.
  EXPECT_NE(enum_value(KeyPanelTKZTT::PATTERN_NAME).default_value.text().find("] - "), std::string_view::npos);
}

// Covers sets whose fresh values are kept in a table apart from the enum. A lookup takes the table
// and the key and gives an optional: SHEETS has an entry and yields "*", while PATH_XL has none
// and yields nullopt, which differs from an entry with an empty text.
TEST(PanelKeys, FreshValuesOfNamedSets) {
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_XL, KeyPanelXL::SHEETS)->text(), "*");
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_XL, KeyPanelXL::PATH_XL), std::nullopt);
  // Comparing Values checks the type too: the entry must hold the integer 5, not the text "5" or
  // the double 5.0.
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_DISABLE_COMB, KeyPanelDisableComb::FILTER_VALUE)->to_value(),
            Value{std::int64_t{5}});
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_DRAWINGS, KeyPanelDrawings::DOCX_ORIENTATION)->text(), "Альбомная");
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_IMPORT_RM, KeyPanelImportRM::MERGER)->text(), "Обновить");
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_NETWORK_STRUCTURE, KeyPanelNetworkStructure::CHOOSE_IN_RM_NODE)->text(),
            "npa=2");
  EXPECT_TRUE(fresh_value(FRESH_KEY_PANEL_AI_HELPER, KeyPanelAiHelper::AI_HELPER)->is_on());
  // The fresh text carries the number and a trailing remark in one string, with two spaces before
  // the #; the lookup returns it whole.
  EXPECT_EQ(fresh_value(FRESH_KEY_PANEL_PARAMETERS_STATIC, KeyPanelParametersStatic::NS)->text(), "1  # Комментарии");
}

}  // namespace
}  // namespace velto
