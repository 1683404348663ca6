/*
 * Tests the cards with pivot check boxes, whose selection rows and shared options block appear and
 * vanish with those boxes. Cards are inserted from types held by the fixture, and a click is a
 * value change followed by a hand-sent event. The tests compare what is visible with what the
 * card's map and validation still report, since hidden fields keep their values and are still
 * judged.
 */
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class TkzPivotTest : public WorkspaceTest {
 protected:
  gui::BasePanelTKZPivot& add(const gui::PanelType& type) {
    return dynamic_cast<gui::BasePanelTKZPivot&>(manager().insert_task_by_class(type, -1));
  }
  static wxCheckBox* box(gui::PanelTask& card, const std::string& key) {
    // A null result also serves as an answer: it shows that a card has no check box under that
    // key.
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return wxDynamicCast(widget, wxCheckBox);
    return nullptr;
  }
  static void click(wxCheckBox* check, bool on) {
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    check->ProcessWindowEvent(event);
  }
  // As members the types last until after TearDown, when the cards made from them are gone.
  gui::PanelType tkz = gui::PanelTKZ::panel_type();
  gui::PanelType tkz_tt = gui::PanelTKZTT::panel_type();
};

TEST_F(TkzPivotTest, PivotRowsShowTheirSelectionsAndTheOptionsBlock) {
  gui::BasePanelTKZPivot& card = add(tkz);
  EXPECT_EQ(gui::from_wx(box(card, "PIVOT_NODE")->GetLabel()), "Сводные таблицы c токами КЗ в узле");
  EXPECT_EQ(card.get_dict_task().at("PATTERN_NAME").as_text(),
            "Таблица [1] – Результаты расчетов токов КЗ на шинах объектов рассматриваемой сети");
  EXPECT_TRUE(card.selection_panel("PIVOT_NODE")->IsShown());
  EXPECT_FALSE(card.selection_panel("PIVOT_VETV")->IsShown());
  const gui::PivotOptionsWidgets& block = card.pivot_options();
  EXPECT_TRUE(block.custom_pivot->IsShown());
  // Turned on before the block is hidden, so that the later checks can show the value survives.
  click(block.custom_pivot, true);
  // Both pivots off: no selections and no options block; the values stay.
  click(box(card, "PIVOT_NODE"), false);
  EXPECT_FALSE(card.selection_panel("PIVOT_NODE")->IsShown());
  EXPECT_FALSE(block.custom_pivot->IsShown());
  EXPECT_FALSE(block.warning_label->IsShown());
  EXPECT_TRUE(card.get_dict_task().at("CUSTOM_PIVOT").as_bool());
  EXPECT_EQ(card.get_dict_task().at("CHOICE").as_text(), "na=1");
  // Shown again with native pivots on: the warning, not the keep-source box.
  click(box(card, "PIVOT_VETV"), true);
  // CUSTOM_PIVOT is still on from the earlier click, and that decides which of the two the
  // returning block shows.
  EXPECT_TRUE(block.warning_label->IsShown());
  EXPECT_FALSE(block.save_source_data->IsShown());
  EXPECT_TRUE(card.selection_panel("PIVOT_VETV")->IsShown());
}

TEST_F(TkzPivotTest, TechnicalRequirementsHaveOneRowAndValidateTheHiddenSelection) {
  gui::BasePanelTKZPivot& card = add(tkz_tt);
  EXPECT_EQ(box(card, "PIVOT_VETV"), nullptr);
  EXPECT_EQ(card.get_field_rules().size(), 1u);
  click(box(card, "PIVOT_NODE"), false);
  EXPECT_FALSE(card.selection_panel("PIVOT_NODE")->IsShown());
  for (const auto& [name, widget] : card.widgets)
    if (name == "CHOICE") wxDynamicCast(widget, wxTextCtrl)->SetValue("ny=(");
  EXPECT_FALSE(card.validate_all_fields());
}

}  // namespace
}  // namespace velto::test
