/*
 * Tests the options of two pivot cards, where ticking one box shows or hides other fields. Cards
 * are inserted through the workspace's manager, boxes are clicked with synthetic events, and the
 * outcome is read both from widget visibility and from the task dictionary that would be stored. A
 * recurring rule is that hiding a field keeps its value.
 */
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class PivotPanelsTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(const gui::PanelType& type) { return manager().insert_task_by_class(type, -1); }
  // Gives null for an unknown key, so a mistyped key reaches the caller as a null widget.
  static wxWindow* field(gui::PanelTask& card, const std::string& key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return widget;
    return nullptr;
  }
  // SetValue() changes the box without sending an event, so the checkbox event is built and
  // processed by hand to run the card's handlers.
  static void click(wxCheckBox* check, bool on) {
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    check->ProcessWindowEvent(event);
  }
  gui::PanelType violation = gui::PanelPivotViolation::panel_type();
  gui::PanelType control = gui::PanelPivotControlI::panel_type();
};

TEST_F(PivotPanelsTest, NativePivotsHideKeepSourceAndShowTheWarning) {
  auto& card = dynamic_cast<gui::PanelPivotViolation&>(add(violation));
  const gui::PivotOptionsWidgets& block = card.pivot_options();
  EXPECT_EQ(violation.sort_order, 40);
  EXPECT_EQ(gui::from_wx(block.warning_label->GetLabel()), "Расчеты не попадут в Пояснительную записку");
  EXPECT_TRUE(block.save_source_data->IsShown());
  EXPECT_FALSE(block.warning_label->IsShown());
  // Ticked before it gets hidden, so that the later check can tell a kept value from a reset one.
  click(block.save_source_data, true);
  click(block.custom_pivot, true);
  EXPECT_FALSE(block.save_source_data->IsShown());
  EXPECT_TRUE(block.warning_label->IsShown());
  EXPECT_EQ(block.warning_label->GetForegroundColour(), *wxRED);
  click(block.custom_pivot, false);
  EXPECT_TRUE(block.save_source_data->IsShown());
  EXPECT_TRUE(block.save_source_data->GetValue());
  const yaml::Node saved = card.get_dict_task();
  EXPECT_FALSE(saved.at("CUSTOM_PIVOT").as_bool());
  EXPECT_TRUE(saved.at("SAVE_SOURCE_DATA").as_bool());
  EXPECT_EQ(saved.at("PATTERN_NAME").as_text(),
            "Таблица В.[1] - Сводные данные результатов расчетов электроэнергетических режимов.");
}

TEST_F(PivotPanelsTest, FigurePatternFollowsCreateDrawingsAndKeepsItsText) {
  gui::PanelTask& card = add(control);
  wxWindow* pattern = field(card, "DRAWINGS_NAME_PATTERN");
  // Visibility is read from the border around the field, which is what the card shows and hides.
  EXPECT_TRUE(card.validation_border(pattern)->IsShown());
  click(wxDynamicCast(field(card, "CREATE_DRAWINGS"), wxCheckBox), false);
  EXPECT_FALSE(card.validation_border(pattern)->IsShown());
  // The pattern is hidden at this point, yet its text is still saved.
  EXPECT_EQ(card.get_dict_task().at("DRAWINGS_NAME_PATTERN").as_text(), "Рисунок Б.3.[1] - Номер СРС. [] ... []");
  // A stored unticked box opens with the pattern hidden.
  gui::PanelTask& stored = add(control);
  // Mimics loading: the value is changed in the node first, then update_fields() carries it to the
  // widgets, and the pattern's visibility must follow without a click.
  stored.value.set("CREATE_DRAWINGS", false);
  stored.update_fields();
  EXPECT_FALSE(stored.validation_border(field(stored, "DRAWINGS_NAME_PATTERN"))->IsShown());
  EXPECT_TRUE(wxDynamicCast(field(stored, "ONLY_CHOICE_EQUIPMENT"), wxCheckBox)->GetValue());
}

}  // namespace
}  // namespace velto::test
