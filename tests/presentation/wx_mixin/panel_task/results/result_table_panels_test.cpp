/*
 * Checks the starting contents of three result and parameter cards and what they save. Each card
 * is inserted through the manager, its widgets are looked up by key, and the default texts and
 * ticks are compared with the dictionary the card produces. Saved keys containing "_PANEL" are
 * filtered out so that the remaining ones can be compared as the card's own fields.
 */
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class ResultTablePanelsTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(const gui::PanelType& type) { return manager().insert_task_by_class(type, -1); }
  static wxWindow* field(gui::PanelTask& card, const std::string& key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return widget;
    return nullptr;
  }
  // The key must belong to a text control: for another widget the cast gives null, and the call on
  // it would fail.
  static std::string text(gui::PanelTask& card, const std::string& key) {
    return gui::from_wx(wxDynamicCast(field(card, key), wxTextCtrl)->GetValue());
  }
  // The match works anywhere in the key, and the remaining keys stay in stored order.
  static std::vector<std::string> keys_without_flags(const yaml::Node& values) {
    std::vector<std::string> keys;
    for (const std::string& key : values.keys())
      if (key.find("_PANEL") == std::string::npos) keys.push_back(key);
    return keys;
  }
  gui::PanelType tables = gui::TableCD::panel_type();
  gui::PanelType parameters = gui::PanelParametersStatic::panel_type();
  gui::PanelType static_tables = gui::PanelStatic::panel_type();
};

TEST_F(ResultTablePanelsTest, NewTablesCardHasOnlyCurrentLoadingOnAndTheDefaultTexts) {
  gui::PanelTask& card = add(tables);
  EXPECT_EQ(tables.sort_order, 30);
  EXPECT_TRUE(card.is_result_panel());
  EXPECT_EQ(text(card, "PATTERN_NAME"), "Таблица В.[1] - Результаты расчетов электроэнергетических режимов.");
  EXPECT_EQ(text(card, "APPENDIX_TITLE"),
            "Приложение В Результаты расчетов установившихся электроэнергетических режимов в табличном виде");
  for (const auto& [key, on] : std::vector<std::pair<std::string, bool>>{
           {"I", true}, {"U", false}, {"S", false}, {"SECTION", false}, {"SECTION_IN_OTHER", false}})
    EXPECT_EQ(wxDynamicCast(field(card, key), wxCheckBox)->GetValue(), on) << key;
  // Vectors are compared, so the order of the saved keys counts as well as their names.
  EXPECT_EQ(keys_without_flags(card.get_dict_task()),
            (std::vector<std::string>{"PATTERN_NAME", "APPENDIX_TITLE", "I", "U", "S", "SECTION", "SECTION_IN_OTHER"}));
}

TEST_F(ResultTablePanelsTest, ParametersKeepTheirCommentsAndTheStaticResultCardStoresOnlyFlags) {
  gui::PanelTask& card = add(parameters);
  // The part after "#" belongs to the text: it appears in the field and, as the NS check shows, is
  // saved with the value.
  EXPECT_EQ(text(card, "IRREGULAR_FLUCTUATIONS_P"), "P1=100; P2=150; K=1.5  # или Pнк= 11.6");
  EXPECT_EQ(text(card, "NS"), "1  # Комментарии");
  EXPECT_EQ(card.get_dict_task().at("NS").as_text(), "1  # Комментарии");
  gui::PanelTask& result = add(static_tables);
  EXPECT_TRUE(keys_without_flags(result.get_dict_task()).empty());
  // With no other keys left by the previous check, these four entries all have "_PANEL" in their
  // names.
  EXPECT_EQ(result.get_dict_task().size(), 4u);
}

}  // namespace
}  // namespace velto::test
