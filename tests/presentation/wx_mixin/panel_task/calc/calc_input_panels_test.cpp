/*
 * Tests how the check boxes of two calculation cards show and hide dependent fields, and how
 * stored values reach the widgets. Values written to card.value take effect through
 * update_fields(), while user actions go through click(), which changes a box and sends its event.
 * Results are read from the widgets or from get_dict_task(), which gives the values to be saved.
 */
#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/spinctrl.h>

#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class CalcInputTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(const gui::PanelType& type) { return manager().insert_task_by_class(type, -1); }
  // The cast to a reference throws if the manager made a card of another class, so the test fails
  // here and not at a later call.
  gui::PanelDisableComb& add_comb() { return dynamic_cast<gui::PanelDisableComb&>(add(comb_type)); }
  static wxWindow* field(gui::PanelTask& card, const std::string& key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return widget;
    return nullptr;
  }
  // Null for an unknown key as well as for a widget of another class, so callers must name a check
  // box that the card has.
  static wxCheckBox* box(gui::PanelTask& card, const std::string& key) {
    return wxDynamicCast(field(card, key), wxCheckBox);
  }
  // SetValue() sends no event, so one is sent by hand. The box changes first, so a handler sees
  // the same state in the widget as in the event's integer.
  static void click(gui::PanelTask& card, const std::string& key, bool on) {
    wxCheckBox* check = box(card, key);
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(on ? 1 : 0);
    check->ProcessWindowEvent(event);
  }
  // Cards keep a reference to their type, so the types are fixture members and not temporaries.
  gui::PanelType comb_type = gui::PanelDisableComb::panel_type();
  gui::PanelType control_type = gui::PanelControlField::panel_type();
};

TEST_F(CalcInputTest, NewCombinationCardShowsTheDefaults) {
  gui::PanelDisableComb& card = add_comb();
  EXPECT_TRUE(box(card, "NORMAL_SCHEME")->GetValue());
  EXPECT_TRUE(box(card, "FIELD_DISABLE")->GetValue());
  EXPECT_FALSE(box(card, "FIELD_FILTER")->IsShown());
  // IsShown() reports a window's own flag and ignores hidden parents, so the question goes to the
  // border and not to the text field.
  EXPECT_FALSE(card.validation_border(field(card, "AUTO_CHOICE_SEL"))->IsShown());
  EXPECT_EQ(gui::from_wx(box(card, "REPAIR_DISABLE_ABV")->GetLabel()), "РО(а-в)");
  EXPECT_EQ(gui::from_wx(box(card, "REPAIR_DISABLE_GD")->GetLabel()), "РО(г, д)");
}

TEST_F(CalcInputTest, FilterIsOfferedOnlyForNormalWithSingleAndAMultiElementType) {
  struct Case {
    std::vector<std::string> on;
    bool offered;
  };
  // The filter needs three things at once: the normal scheme, a single type (REPAIR or DISABLE)
  // and a type with several elements. Each of the last three rows lacks one of them, in that
  // order.
  const std::vector<Case> cases{
      {{"NORMAL_SCHEME", "REPAIR", "DOUBLE_REPAIR"}, true},
      {{"NORMAL_SCHEME", "DISABLE", "REPAIR_DISABLE_GD"}, true},
      {{"NORMAL_SCHEME", "DISABLE", "DOUBLE_REPAIR_DISABLE"}, true},
      {{"DISABLE", "REPAIR_DISABLE_ABV"}, false},
      {{"NORMAL_SCHEME", "DOUBLE_REPAIR"}, false},
      {{"NORMAL_SCHEME", "REPAIR"}, false},
  };
  for (const Case& each : cases) {
    gui::PanelDisableComb& card = add_comb();
    // A new card starts with the normal scheme ticked, so it is cleared before the case's own keys
    // are applied.
    click(card, "NORMAL_SCHEME", false);
    for (const std::string& key : each.on) click(card, key, true);
    EXPECT_EQ(box(card, "FIELD_FILTER")->IsShown(), each.offered) << each.on.size();
  }
  // Taking the single type away again hides the filter and switches it off.
  gui::PanelDisableComb& card = add_comb();
  // The normal scheme is still ticked by default here, so these two clicks are enough to offer the
  // filter.
  click(card, "REPAIR", true);
  click(card, "DOUBLE_REPAIR", true);
  click(card, "FIELD_FILTER", true);
  EXPECT_TRUE(field(card, "FILTER_VALUE")->GetParent()->IsShown());
  click(card, "REPAIR", false);
  EXPECT_FALSE(box(card, "FIELD_FILTER")->IsShown());
  // The saved flag is checked as well as the visibility, because a hidden box left ticked would
  // still be saved as true.
  EXPECT_FALSE(card.get_dict_task().at("FIELD_FILTER").as_bool());
  EXPECT_FALSE(card.validation_border(field(card, "FILTER_VALUE"))->IsShown());
}

TEST_F(CalcInputTest, FormerKeysInAnyCaseBecomeTheCurrentOnesAndAreDropped) {
  gui::PanelDisableComb& card = add_comb();
  card.value.set("N1", true);
  card.value.set("n2_gd", false);
  card.value.set("2абв", true);
  card.update_fields();
  EXPECT_TRUE(box(card, "DISABLE")->GetValue());
  EXPECT_TRUE(box(card, "REPAIR")->GetValue());
  EXPECT_TRUE(box(card, "REPAIR_DISABLE_ABV")->GetValue());
  EXPECT_FALSE(box(card, "REPAIR_DISABLE_GD")->GetValue());
  EXPECT_FALSE(box(card, "DOUBLE_REPAIR")->GetValue());
  // None of the former keys set here touches the normal scheme, so it keeps its default.
  EXPECT_TRUE(box(card, "NORMAL_SCHEME")->GetValue());
  const yaml::Node saved = card.get_dict_task();
  for (const char* former : {"N1", "n2_gd", "2абв"}) EXPECT_FALSE(saved.contains(former)) << former;
}

TEST_F(CalcInputTest, FilterValueIsClampedOrZero) {
  // A value in range passes unchanged, 250 is cut to the upper bound of 100, and a text that is no
  // number becomes 0.
  for (const auto& [stored, shown] : std::vector<std::pair<yaml::Node, int>>{{3, 3}, {250, 100}, {"много", 0}}) {
    gui::PanelDisableComb& card = add_comb();
    card.value.set("FILTER_VALUE", stored);
    card.update_fields();
    EXPECT_EQ(wxDynamicCast(field(card, "FILTER_VALUE"), wxSpinCtrl)->GetValue(), shown);
  }
}

TEST_F(CalcInputTest, ControlCardHidesTheSelectionButKeepsItsText) {
  gui::PanelTask& card = add(control_type);
  card.value.set("AUTO_CHOICE_SEL", "na=1");
  card.update_fields();
  EXPECT_FALSE(card.validation_border(field(card, "AUTO_CHOICE_SEL"))->IsShown());
  click(card, "AUTO_CHOICE", true);
  EXPECT_TRUE(card.validation_border(field(card, "AUTO_CHOICE_SEL"))->IsShown());
  // Hiding the field again must not clear it, so the text is read after the box has gone on and
  // off.
  click(card, "AUTO_CHOICE", false);
  EXPECT_EQ(card.get_dict_task().at("AUTO_CHOICE_SEL").as_text(), "na=1");
}

}  // namespace
}  // namespace velto::test
