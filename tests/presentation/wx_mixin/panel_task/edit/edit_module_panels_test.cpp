/*
 * Tests the form cards for editing tasks much as a user meets them: a card is added to the
 * workspace, its widgets are found by key and filled, and validation is called. A failed check
 * leaves its message in the tooltip of the widget, where the tests read it. Picking an entry in a
 * table list fills other fields from a preset. Two tests need no card and look at class data only:
 * the binding of cards to tasks and the example menu.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/edit_module_panels.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "application/go_tasks/panel_task_pairs.h"
#include "presentation/wx/wx_mixin/panel_task/edit/panel_edit_txt_interactive.h"
#include "presentation/wx/wx_mixin/panel_task/edit/panel_filter_files_interactive.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"

namespace velto::test {
namespace {

class EditPanelsTest : public WorkspaceTest {
 protected:
  gui::PanelTask& add(const gui::PanelType& type) { return manager().insert_task_by_class(type, -1); }
  // Searches the pairs of key and widget in turn and gives nullptr for an unknown key.
  // wxDynamicCast also gives nullptr for a widget of another class, so a test must use a key and a
  // type that the card really has.
  static wxWindow* field(gui::PanelTask& card, const std::string& key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return widget;
    return nullptr;
  }
  static wxTextCtrl* text(gui::PanelTask& card, const std::string& key) {
    return wxDynamicCast(field(card, key), wxTextCtrl);
  }
  static std::string tip(wxWindow* window) { return gui::from_wx(window->GetToolTipText()); }
  // A pick from the list, as the user makes it.
  static void pick(wxComboBox* combo, const std::string& entry) {
    // SetStringSelection sends no event in wxWidgets, so the list event is built and processed by
    // hand; without it the presets would not be applied. ProcessWindowEvent returns after the
    // handlers have run, so the fields can be checked at once.
    combo->SetStringSelection(gui::to_wx(entry));
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    combo->ProcessWindowEvent(event);
  }

  gui::PanelType compare = gui::PanelCompareRM::panel_type();
  gui::PanelType table = gui::PanelGetTable::panel_type();
  gui::PanelType import = gui::PanelImportFromRM::panel_type();
  gui::PanelType filter = gui::PanelFilterFiles::panel_type();
};

TEST(EditPanels, TheSevenCardClassesAreBoundToTheirPanelTasks) {
  const std::vector<gui::PanelType> types{
      gui::PanelEditTXTInteractive::panel_type(), gui::PanelFilterFilesInteractive::panel_type(),
      gui::PanelFilterFiles::panel_type(),        gui::PanelEditTXT::panel_type(),
      gui::PanelCompareRM::panel_type(),          gui::PanelGetTable::panel_type(),
      gui::PanelImportFromRM::panel_type()};
  for (const gui::PanelType& type : types) {
    EXPECT_TRUE(type.validate().empty()) << type.class_name;
    // Cards and tasks are matched by class name, and both sides must then agree on the displayed
    // name.
    const PanelTaskBinding* binding = nullptr;
    for (const PanelTaskBinding& each : PANEL_TASK_BINDINGS)
      if (each.panel_class == type.class_name) binding = &each;
    ASSERT_NE(binding, nullptr) << type.class_name;
    EXPECT_EQ(binding->name, type.display_name()) << type.class_name;
  }
  EXPECT_EQ(types[0].sort_order, 10);
  EXPECT_EQ(types[1].sort_order, 101);
  EXPECT_EQ(types[3].sort_order, 20);
}

TEST(EditPanels, TheCommandTextMenuListsEveryCommandThenConditionsThenTables) {
  // The thirty command names take places 0 to 29, the conditions 30 and the tables 31, which makes
  // 32 entries.
  const gui::ContextMenu menu = gui::PanelEditTXT::example_menu();
  ASSERT_EQ(menu.size(), 32u);
  EXPECT_EQ(menu[30].first, "условие");
  EXPECT_EQ(menu[31].first, "Названия таблиц");
  EXPECT_EQ(menu[31].second.front(), "node");
  const auto equivalent = std::find_if(menu.begin(), menu.end(), [](const auto& entry) { return entry.first == "эквивалент"; });
  ASSERT_NE(equivalent, menu.end());
  EXPECT_TRUE(equivalent->second.empty());  // a plain entry that inserts the name
}

TEST_F(EditPanelsTest, ComparisonNeedsATaskOrTheSummary) {
  gui::PanelTask& card = add(compare);
  EXPECT_TRUE(card.validate_all_fields());
  // ChangeValue sends no text event, so the result below comes from the explicit validation call.
  text(card, "VALUE")->ChangeValue(wxString());
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_EQ(tip(text(card, "VALUE")),
            "Укажите задание для сравнения или включите «Сводная информация о файлах в Excel»");
  // The summary makes an empty task acceptable but does not switch off the check of a task that is
  // written: "node sta" still fails below.
  wxDynamicCast(field(card, "SUMMARY_EXCEL"), wxCheckBox)->SetValue(true);
  EXPECT_TRUE(card.validate_all_fields());
  text(card, "VALUE")->ChangeValue(gui::to_wx("node sta"));
  EXPECT_FALSE(card.validate_all_fields());
}

TEST_F(EditPanelsTest, PlainFilterRulesSeeTheTextWithoutComments) {
  gui::PanelTask& card = add(filter);
  // Comments are removed before the rules apply, so two commented conditions count as an empty
  // field and give the message for a required one. The braces inside them do not help.
  text(card, "VALUE")->ChangeValue(gui::to_wx("# {season: зим}\n# {tags: tср}"));
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_EQ(tip(text(card, "VALUE")), "Обязательное поле");
  text(card, "VALUE")->ChangeValue(gui::to_wx("season зим"));
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_EQ(tip(text(card, "VALUE")), "Должно содержать { и }");
  text(card, "VALUE")->ChangeValue(gui::to_wx("{season: зим}  # Зима"));
  EXPECT_TRUE(card.validate_all_fields());
}

TEST_F(EditPanelsTest, PrintoutFieldsFollowATablePickedFromTheList) {
  gui::PanelTask& card = add(table);
  auto* name = wxDynamicCast(field(card, "NAME_TABLE"), wxComboBox);
  pick(name, "sechen");
  EXPECT_EQ(gui::from_wx(text(card, "CHOICE")->GetValue()), "ns>0");
  EXPECT_EQ(gui::from_wx(text(card, "PARAMETERS")->GetValue()), "ns,name,pmin,pmax,psech,sta");
  EXPECT_EQ(gui::from_wx(text(card, "PIVOT_DATA")->GetValue()), "psech,pmax");
  // A second pick replaces what the first one left: CHOICE held "ns>0" and is now empty, so a
  // preset also overwrites a field with nothing.
  pick(name, "node");
  EXPECT_EQ(gui::from_wx(text(card, "CHOICE")->GetValue()), "");
  EXPECT_EQ(gui::from_wx(text(card, "PIVOT_COLUMNS")->GetValue()), "Год,РБУ,Теги");
  // Typing a name changes nothing else; a name without a preset is free text.
  name->SetValue(gui::to_wx("своя"));
  EXPECT_EQ(gui::from_wx(text(card, "PIVOT_COLUMNS")->GetValue()), "Год,РБУ,Теги");
  text(card, "CHOICE")->ChangeValue(gui::to_wx("na=("));
  EXPECT_FALSE(card.validate_all_fields());
  EXPECT_FALSE(tip(text(card, "CHOICE")).empty());
}

TEST_F(EditPanelsTest, ImportPresetsAndRules) {
  gui::PanelTask& card = add(import);
  auto* merger = wxDynamicCast(field(card, "MERGER"), wxChoice);
  EXPECT_EQ(gui::from_wx(merger->GetStringSelection()), "Обновить");
  auto* tables = wxDynamicCast(field(card, "TABLE"), wxComboBox);
  // A preset sets the merge type along with the parameters: this one gives «Загрузить» and no
  // parameters, the next pick gives «Обновить» and fills them.
  pick(tables, "automation, automation_pattern");
  EXPECT_EQ(gui::from_wx(merger->GetStringSelection()), "Загрузить");
  EXPECT_TRUE(text(card, "PARAMETERS")->GetValue().empty());
  pick(tables, "node, vetv (disable)");
  EXPECT_EQ(gui::from_wx(merger->GetStringSelection()), "Обновить");
  EXPECT_FALSE(text(card, "PARAMETERS")->GetValue().empty());
  EXPECT_TRUE(card._validate_field("TABLE"));
  tables->SetValue(gui::to_wx("node; vetv"));
  EXPECT_FALSE(card._validate_field("TABLE"));
  EXPECT_EQ(tip(tables), "Не должно быть ;");
  // A stored merge type that is none of the four fails with the rule's own message.
  card.value.set("MERGER", "Заменить");
  card.update_fields();
  EXPECT_FALSE(card._validate_field("MERGER"));
  EXPECT_EQ(tip(merger), "Выберите тип вставки: Обновить, Загрузить, Присоединить, Объединить");
}

// The condition takes the examples on a right click; the merge list shows its entries whole.
TEST_F(EditPanelsTest, ImportConditionOffersTheExamplesAndTheMergeListShowsWhole) {
  gui::PanelTask& card = add(import);
  const gui::ContextMenu menu = card.context_menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].first, "условие");
  EXPECT_FALSE(menu[0].second.empty());
  // The test sets no focus first, and the inserted example still has to land in CONDITION.
  card.insert_text(menu[0].second[0]);
  EXPECT_EQ(gui::from_wx(text(card, "CONDITION")->GetValue()), menu[0].second[0]);
  auto* merger = wxDynamicCast(field(card, "MERGER"), wxChoice);
  // A control smaller than its best size would cut off its content.
  EXPECT_GE(merger->GetSize().x, merger->GetBestSize().x);
  EXPECT_GE(merger->GetSize().y, merger->GetBestSize().y);
}

}  // namespace
}  // namespace velto::test
