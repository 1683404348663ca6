/*
 * Checks that stored settings reach the widgets of a panel and are read back from them unchanged.
 * One frame holds a widget of each kind under test, and a map ties each to its key. update_widgets
 * carries a YAML mapping into the map's widgets, and get_value_from_widgets carries their state
 * out into another mapping. A second part checks that check boxes can be made straight from an
 * enumeration of keys.
 */
#include "presentation/wx/fields/widget_values.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "presentation/wx/fields/wx_common.h"
#include "presentation/wx/style/format_radio_group.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/wx_text.h"
#include "presentation/gui_fixture.h"
#include "support/log_capture.h"

namespace velto::gui {
namespace {

// Each entry gives the key, the label of its check box and whether the box starts ticked.
VELTO_RECORD_ENUM(SampleChecks, PanelField, (FIRST, "Первый", true), (SECOND, "Второй", false));

class WidgetValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_gui();
    frame = new wxFrame(nullptr, wxID_ANY, "x");
    text = new wxTextCtrl(frame, wxID_ANY);
    combo = new wxComboBox(frame, wxID_ANY);
    wxArrayString names;
    names.Add(to_wx("зима"));
    names.Add(to_wx("лето"));
    names.Add(to_wx("осень"));
    list = new wxListBox(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, names, wxLB_MULTIPLE);
    group = new FormatRadioGroup(frame, "", names);
    choice = new wxChoice(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, names);
    check = new wxCheckBox(frame, wxID_ANY, "c");
    button = new ThemedButton(frame, wxID_ANY, "b");
    // The order matters: the keys read back are expected in this order, with the button GO left
    // out because it holds no value.
    widgets = {{"PATH_TEXT", text}, {"MODE", combo}, {"SEASONS", list},
               {"KIND", group},     {"FLAG", check}, {"GO", button}, {"PERIOD", choice}};
  }
  // The frame is the parent of the widgets and destroys them with itself, so the raw pointers
  // below need no deletion.
  void TearDown() override { frame->Destroy(); }

  wxFrame* frame = nullptr;
  wxTextCtrl* text = nullptr;
  wxComboBox* combo = nullptr;
  wxListBox* list = nullptr;
  FormatRadioGroup* group = nullptr;
  wxChoice* choice = nullptr;
  wxCheckBox* check = nullptr;
  ThemedButton* button = nullptr;
  WidgetMap widgets;
};

TEST_F(WidgetValuesTest, ValuesGoIntoWidgetsAndBack) {
  yaml::Node stored = yaml::Node::mapping();
  stored.set("path_text", "C:/модели");  // lower case finds the key in capitals
  stored.set("MODE", "режим");
  // The middle entry is not in the list box; it is passed over, and the two that are there are
  // still selected.
  stored.set("SEASONS", yaml::Node::sequence({"лето", "нет такого", "осень"}));
  stored.set("KIND", "осень");
  stored.set("Flag", true);
  stored.set("GO", "ignored");
  stored.set("PERIOD", "лето");
  test::LogCapture log;
  // No widget has this key, so it is logged as an error while the other values are still loaded.
  stored.set("UNKNOWN", 5);
  update_widgets(stored, widgets);
  EXPECT_TRUE(log.contains("Недопустимый ключ UNKNOWN. Значение 5 не может быть загружено.", "error"));

  yaml::Node read = yaml::Node::mapping();
  get_value_from_widgets(read, widgets);
  EXPECT_EQ(read.keys(), (std::vector<std::string>{"PATH_TEXT", "MODE", "SEASONS", "KIND", "FLAG", "PERIOD"}));
  EXPECT_EQ(read.at("PERIOD").as_text(), "лето") << "a drop-down list keeps its choice";
  EXPECT_EQ(read.at("PATH_TEXT").as_text(), "C:/модели");
  EXPECT_EQ(read.at("MODE").as_text(), "режим");
  EXPECT_EQ(read.at("SEASONS"), yaml::Node::sequence({"лето", "осень"}));
  EXPECT_EQ(read.at("KIND").as_text(), "осень");
  EXPECT_TRUE(read.at("FLAG").as_bool());

  // An empty list clears the selection; a text missing from a radio group keeps its choice.
  stored = yaml::Node::mapping();
  stored.set("SEASONS", yaml::Node::sequence());
  stored.set("KIND", "весна");
  update_widgets(stored, widgets);
  // The same mapping is read into again, so the values of the first reading must be replaced, the
  // three-season list included.
  get_value_from_widgets(read, widgets);
  EXPECT_TRUE(read.at("SEASONS").empty());
  EXPECT_EQ(read.at("KIND").as_text(), "осень");
}

TEST_F(WidgetValuesTest, CheckBoxesFromAKeyEnumeration) {
  // A bare holder is enough here, since the boxes take their parent window and sizer as arguments
  // and the holder only records them.
  struct Holder : WxCommon {};
  Holder holder;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  frame->SetSizer(sizer);
  holder.add_check_box_from_enum<SampleChecks>(frame, sizer);
  ASSERT_EQ(holder.widgets.size(), 2u);
  EXPECT_EQ(holder.widgets[0].first, "FIRST");
  EXPECT_TRUE(static_cast<wxCheckBox*>(holder.widgets[0].second)->GetValue());
  // SECOND is declared with false, so its box starts clear, while its label still comes from the
  // enumeration.
  EXPECT_FALSE(static_cast<wxCheckBox*>(holder.widgets[1].second)->GetValue());
  EXPECT_EQ(holder.widget_labels[1], (std::pair<std::string, std::string>{"SECOND", "Второй"}));
  EXPECT_EQ(from_wx(holder.widgets[1].second->GetLabel()), "Второй");
}

}  // namespace
}  // namespace velto::gui
