/*
 * Drives the settings window through its own widgets and checks what reaches the settings file and
 * the global USER. A test opens the window on a partition key, finds widgets by partition and
 * field key, changes them or sends events by hand, and runs the GUI loop where work is deferred.
 * The fixture saves USER before each test and closes the window after it, so one test's window
 * does not reach the next. Stored values are read back with UserSettings::load, which shows that a
 * change went to disk and not just to memory.
 */
#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/spinctrl.h>
#include <wx/settings.h>
#include <wx/srchctrl.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/gui_fixture.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/settings/configure_templates_dialog.h"
#include "presentation/wx/settings/create_frame_settings.h"
#include "presentation/wx/settings/settings_frame.h"
#include "presentation/wx/settings/settings_partitions.h"
#include "presentation/wx/wx_text.h"
#include "support/temp_base_folder.h"
#include "core/text/path_text.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;
using Labels = std::vector<std::string>;

// Tree labels in partition order: general, common, calc, tkz, network. A blank search must bring
// back exactly this list.
const Labels ALL_TABS{"Общие", "РМ", "Расчет УР", "Расчет ТКЗ", "Распознать граф РМ"};

// Binary mode keeps the bytes as they are, so two readings can be compared exactly. A file that
// cannot be opened gives an empty string.
std::string read_settings_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Members are built in the order they are declared and destroyed in reverse, so the base folder is
// there before the GUI starts and outlives it.
class SettingsFrameTest : public ::testing::Test {
 protected:
  // Writes the file first, so a test may read it before the window has stored anything.
  void SetUp() override { USER.save(); }
  // The window is destroyed only once the event loop runs; the short run lets that happen while
  // the fixture's members are still alive.
  void TearDown() override {
    SettingsManager::close_settings();
    test::run_gui_for(30ms);
  }

  // Dereferences the frame unchecked, so run_settings must give one. Called while the window is
  // open, it gives the same frame again and switches the partition.
  SettingsFrame& open(const std::string& tab = "general") {
    SettingsFrame* frame = SettingsManager::run_settings(tab);
    test::run_gui_for(30ms);
    return *frame;
  }
  // Takes the first entry with that key. The answer is null both for an unknown key and for a
  // widget of another class, so a wrong template argument looks like a missing field.
  template <class Widget>
  static Widget* widget(SettingsFrame& frame, const std::string& tab, const std::string& key) {
    for (const auto& [name, window] : frame.partition(tab)->widgets)
      if (name == key) return dynamic_cast<Widget*>(window);
    return nullptr;
  }
  static std::filesystem::path settings_file() { return UserSettings::default_path(); }
  // Types the query and waits for the debounced rebuild.
  static Labels search(SettingsFrame& frame, const std::string& query) {
    // SetValue sends the text event that starts the debounce, as typing would. The extra 150 ms
    // leave the timer room to fire and the tree to be rebuilt.
    frame.search_box()->SetValue(to_wx(query));
    test::run_gui_for(std::chrono::milliseconds(SettingsFrame::SEARCH_DEBOUNCE_MS + 150));
    return frame.tree_labels();
  }

  test::TempBaseFolder base;
  test::GuiFirst gui;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  // Must stay below `dialogs`, which it is initialised from.
  InstalledDialogs installed{dialogs};
};

TEST_F(SettingsFrameTest, OneWindowSwitchesPartitionsByKey) {
  SettingsFrame& frame = open("general");
  EXPECT_EQ(SettingsManager::set_frame(), &frame);
  EXPECT_EQ(frame.tree_labels(), ALL_TABS);
  EXPECT_EQ(frame.GetTitle(), to_wx("Настройки"));
  EXPECT_EQ(frame.GetName(), "set_frame");

  // Keys are trimmed and matched without regard to case ("CALC " shows calc, " Network" shows
  // network). An empty or unknown key falls back to general. The frame must stay the same object
  // throughout.
  const struct {
    const char* key;
    const char* shown;
  } cases[] = {{"tkz", "tkz"}, {"CALC ", "calc"}, {"", "general"}, {"nope", "general"}, {" Network", "network"}};
  for (const auto& [key, shown] : cases) {
    EXPECT_EQ(SettingsManager::run_settings(key), &frame) << key;
    EXPECT_EQ(frame.shown_tab(), shown) << key;
  }
  // Search index: every widget of every partition, the field key standing in for a missing label.
  EXPECT_EQ(frame.search_index().get_tab_keys(), (Labels{"general", "common", "calc", "tkz", "network"}));
  // 33 entries in total; adding or removing a field in a partition changes this sum.
  EXPECT_EQ(frame.search_index().get_all_items().size(), 3u + 9u + 11u + 7u + 3u);

  // set_frame() becomes null only after the loop has run, hence the wait before the check.
  ASSERT_TRUE(test::click(&frame, "cancel_button"));
  test::run_gui_for(50ms);
  EXPECT_EQ(SettingsManager::set_frame(), nullptr);
}

TEST_F(SettingsFrameTest, SearchRebuildsTheTreeOnceTypingPausesAndKeepsThePartitionShown) {
  SettingsFrame& frame = open("calc");
  // Two changes in a row stand for typing. The tree must still be whole after 60 ms and filtered
  // after 300 ms more, so the test holds only while the debounce lies between 60 and 360 ms.
  frame.search_box()->SetValue(to_wx("к"));
  frame.search_box()->SetValue(to_wx("кз"));
  test::run_gui_for(60ms);
  EXPECT_EQ(frame.tree_labels(), ALL_TABS) << "rebuilt before the pause";
  test::run_gui_for(300ms);
  // The graph partition's label "Отклонение Uном для ТКЗ (rst), кВ" holds the letters too.
  EXPECT_EQ(frame.tree_labels(), (Labels{"Расчет ТКЗ", "Распознать граф РМ"}));
  // The calc partition is no longer in the filtered tree, yet the page shown does not change.
  EXPECT_EQ(frame.shown_tab(), "calc");
  test::screenshot_of(&frame, "settings_search_kz");

  // The queries cover a label, a field key (path_pattern_rg2 and the like hold "pattern"),
  // surrounding blanks, no match, which gives a single placeholder row, and a blank query, which
  // restores the tree.
  EXPECT_EQ(search(frame, "тока кз"), (Labels{"Расчет ТКЗ"}));
  EXPECT_EQ(search(frame, "pattern"), (Labels{"РМ"}));
  EXPECT_EQ(search(frame, "  Inkscape "), (Labels{"Общие"}));
  EXPECT_EQ(search(frame, "абракадабра"), (Labels{"Нет совпадений"}));
  EXPECT_EQ(search(frame, "  "), ALL_TABS);
  EXPECT_EQ(frame.shown_tab(), "calc");
}

TEST_F(SettingsFrameTest, CancelStoresNothingButTheThemeIsSavedAtOnce) {
  const std::string before = read_settings_text(settings_file());
  const std::string theme_before = USER.ui_color.get_theme();
  SettingsFrame& frame = open();
  // These edits live in the widgets alone until they are applied. Cancel must leave both the file
  // and USER as they were.
  widget<wxSpinCtrl>(frame, "general", "max_processors")->SetValue(7);
  widget<wxCheckBox>(frame, "calc", "avr")->SetValue(false);
  ASSERT_TRUE(test::click(&frame, "cancel_button"));
  test::run_gui_for(50ms);
  EXPECT_EQ(read_settings_text(settings_file()), before);
  EXPECT_EQ(USER.general.max_processors, 0);

  // A newly built window takes its values from USER, so the dropped 7 and the cleared box must not
  // come back.
  SettingsFrame& again = open();
  EXPECT_EQ(widget<wxSpinCtrl>(again, "general", "max_processors")->GetValue(), 0);
  EXPECT_TRUE(widget<wxCheckBox>(again, "calc", "avr")->GetValue());
  auto* theme = widget<wxChoice>(again, "general", PartitionSettingsGeneral::THEME_KEY);
  ASSERT_NE(theme, nullptr);
  // Position 0 is light, 1 is dark, and other themes stand at 2.
  EXPECT_EQ(theme->GetSelection(), theme_before == "light" ? 0 : theme_before == "dark" ? 1 : 2);
  // Picks a theme other than the current one: from 0 it goes to 1, from 1 or 2 it goes to 0.
  // Choosing the same one would prove nothing.
  const int other = theme->GetSelection() == 0 ? 1 : 0;
  // SetSelection sends no event in wxWidgets, so the choice event is made and processed by hand to
  // run the handler.
  theme->SetSelection(other);
  wxCommandEvent chosen(wxEVT_CHOICE, theme->GetId());
  chosen.SetEventObject(theme);
  theme->GetEventHandler()->ProcessEvent(chosen);
  const std::string theme_after = other == 0 ? "light" : "dark";
  EXPECT_EQ(USER.ui_color.get_theme(), theme_after);
  ASSERT_TRUE(test::click(&again, "cancel_button"));
  test::run_gui_for(50ms);
  // Read from the file after Cancel: the theme was written when it was chosen, not by the Apply
  // button.
  EXPECT_EQ(UserSettings::load(settings_file()).ui_color.get_theme(), theme_after);
  EXPECT_EQ(UserSettings::load(settings_file()).general.max_processors, 0);
}

TEST_F(SettingsFrameTest, ApplyStoresEveryPartitionAndKeepsTheWindowOpen) {
  // The setting is a double but its widget holds whole numbers: 65.7 is shown as 65, and Apply
  // writes back 65.0, losing the fraction. The value is set in memory after SetUp saved the file,
  // so the window must read USER.
  USER.network.min_scope = 65.7;
  SettingsFrame& frame = open();
  EXPECT_EQ(widget<wxSpinCtrl>(frame, "network", "min_scope")->GetValue(), 65);
  widget<wxSpinCtrl>(frame, "general", "max_processors")->SetValue(7);
  // The path is stored as given, though no such file exists.
  widget<wxFilePickerCtrl>(frame, "common", "path_pattern_kpr")->SetPath("/nowhere/контр-е величины.kpr");
  widget<wxCheckBox>(frame, "common", "load_same_name_files")->SetValue(false);
  widget<wxSpinCtrl>(frame, "calc", "number_combination_start")->SetValue(40);
  widget<wxCheckBox>(frame, "calc", "show_ddtn_for_disable_types")->SetValue(true);
  widget<wxSpinCtrlDouble>(frame, "tkz", "time_kz_110")->SetValue(0.25);
  widget<wxSpinCtrl>(frame, "network", "u_nom_scope_rst")->SetValue(120);

  ASSERT_TRUE(test::click(&frame, "apply_button"));
  EXPECT_EQ(SettingsManager::set_frame(), &frame);
  const UserSettings stored = UserSettings::load(settings_file());
  EXPECT_EQ(stored.general.max_processors, 7);
  EXPECT_EQ(stored.common.path_pattern_kpr, "/nowhere/контр-е величины.kpr");
  EXPECT_FALSE(stored.common.load_same_name_files);
  EXPECT_EQ(stored.calc.number_combination_start, 40);
  EXPECT_TRUE(stored.calc.show_ddtn_for_disable_types);
  EXPECT_DOUBLE_EQ(stored.tkz.time_kz_110, 0.25);
  // A field nobody touched keeps its value through Apply.
  EXPECT_DOUBLE_EQ(stored.tkz.time_kz_35, 0.1);
  EXPECT_DOUBLE_EQ(stored.network.min_scope, 65.0);
  EXPECT_DOUBLE_EQ(stored.network.u_nom_scope_rst, 120.0);
  // Apply must leave the file and the global settings equal as a whole, not just in the fields
  // edited above.
  EXPECT_EQ(stored, USER);
}

// The section shows the templates the settings file holds.
TEST_F(SettingsFrameTest, TheModelSectionShowsTheStoredTemplatePaths) {
  const std::string rg2 = text::path_text(base.path() / "режим.rg2");
  const std::string sch = "/шаблоны/сечения.sch";  // gone since
  std::ofstream(text::to_path(rg2)) << "шаблон";
  // Starts from the current section and replaces two keys, so the other fields of the section keep
  // their values.
  yaml::Node common = USER.common.to_yaml();
  common.set("path_pattern_rg2", rg2);
  common.set("path_pattern_sch", sch);
  yaml::Node data = yaml::Node::mapping();
  data.set("common", common);
  USER.set_data_from_dict(data, true);
  // Replaces USER with what the file holds, so the paths checked below have been through the file.
  USER = UserSettings::load(settings_file());
  SettingsFrame& frame = open();
  frame.select_tab("common");
  test::run_gui_for(300ms);
  for (const auto& [key, path] : std::vector<std::pair<std::string, std::string>>{{"path_pattern_rg2", rg2},
                                                                                   {"path_pattern_sch", sch}}) {
    auto* picker = widget<wxFilePickerCtrl>(frame, "common", key);
    ASSERT_NE(picker, nullptr) << key;
    EXPECT_EQ(from_wx(picker->GetPath()), path) << key;
    // The text control is a separate window with its own value, and a picker made without the text
    // style has none. Both must show the path, also for the template that does not exist.
    ASSERT_NE(picker->GetTextCtrl(), nullptr) << key;
    EXPECT_EQ(from_wx(picker->GetTextCtrl()->GetValue()), path) << key;
  }
}

TEST_F(SettingsFrameTest, WidgetsRefuseValuesOutsideTheirLimits) {
  SettingsFrame& frame = open();
  // A value beyond a limit is moved to the nearest bound, not rejected: 5000 becomes 999 and -3
  // becomes 0.
  const struct {
    const char* tab;
    const char* key;
    int typed;
    int kept;
  } whole[] = {{"general", "max_processors", 5000, 999},
               {"general", "max_processors", -3, 0},
               {"calc", "number_combination_start", 0, 1},
               {"network", "min_scope", 101, 100},
               {"network", "u_nom_scope_rg2", 900, 500}};
  for (const auto& [tab, key, typed, kept] : whole) {
    auto* spin = widget<wxSpinCtrl>(frame, tab, key);
    ASSERT_NE(spin, nullptr) << key;
    spin->SetValue(typed);
    EXPECT_EQ(spin->GetValue(), kept) << key << " " << typed;
  }
  auto* duration = widget<wxSpinCtrlDouble>(frame, "tkz", "time_kz_500");
  duration->SetValue(12.0);
  EXPECT_DOUBLE_EQ(duration->GetValue(), 10.0);
  // The control keeps three decimals, so 0.1234 becomes 0.123; the tolerance covers floating-point
  // rounding.
  duration->SetValue(0.1234);
  EXPECT_NEAR(duration->GetValue(), 0.123, 1e-9);
}

TEST_F(SettingsFrameTest, ConfigureTemplatesStoresTheSectionThenAsksWhichTemplates) {
  SettingsFrame& frame = open("common");
  widget<wxFilePickerCtrl>(frame, "common", "path_pattern_rg2")->SetPath("/nowhere/режим.rg2");
  // Must be registered before the click: the handler runs inside click_window, and a modal dialog
  // left open there would block the test.
  test::ScriptedModalHook hook({wxID_CANCEL});
  wxWindow* button = frame.FindWindow("configure_templates_button");
  ASSERT_NE(button, nullptr);
  test::click_window(button);
  ASSERT_EQ(hook.seen().size(), 1u);
  EXPECT_EQ(hook.seen()[0].caption, CONFIGURE_TEMPLATES_TITLE);
  EXPECT_TRUE(hook.seen()[0].had_parent);
  // The path is in the file although the dialog was cancelled, so the section is stored before the
  // question is asked.
  EXPECT_EQ(UserSettings::load(settings_file()).common.path_pattern_rg2, "/nowhere/режим.rg2");
}

TEST_F(SettingsFrameTest, TemplateDialogRefusesAnEmptyChoiceAndReportsTheSetUp) {
  SettingsFrame& frame = open("common");
  {
    ConfigureTemplatesDialog dialog(&frame);
    ASSERT_EQ(dialog.boxes.size(), 2u);
    EXPECT_EQ(dialog.chosen_keys(), (Labels{"rg2", "rst"}));
    for (const auto& [key, box] : dialog.boxes) box->SetValue(false);
    dialog.on_apply();
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0], (ScriptedDialogs::Shown{CONFIGURE_TEMPLATES_TITLE, "Выберите хотя бы один шаблон."}));
    // The code is still 0: the refused choice did not end the dialog.
    EXPECT_EQ(dialog.GetReturnCode(), 0);
  }
  // Ticked: the set-up runs on its own thread and its report (here: no templates configured) is shown.
  test::ScriptedModalHook hook({wxID_NONE}, [](wxDialog* shown) {
    // wxID_NONE lets the dialog go on instead of ending it at once. Clearing the second box, rst,
    // leaves rg2 as the one choice to apply.
    auto* dialog = static_cast<ConfigureTemplatesDialog*>(shown);
    dialog->boxes[1].second->SetValue(false);
    dialog->on_apply();
  });
  show_configure_templates_dialog(&frame);
  // The first message shown is the empty-choice refusal from above, so a count of 2 means the
  // report has arrived. The loop must keep running meanwhile, since the work is done on another
  // thread.
  ASSERT_TRUE(test::run_gui_until([&] { return dialogs->shown().size() == 2; }, 20s));
  EXPECT_EQ(dialogs->shown()[1].caption, CONFIGURE_TEMPLATES_TITLE);
  EXPECT_NE(dialogs->shown()[1].text.find("режим.rg2 + сечения.sch"), std::string::npos) << dialogs->shown()[1].text;
  EXPECT_EQ(dialogs->shown()[1].text.find("динамика.rst"), std::string::npos);
}

// WCAG contrast ratio of two colours (1 to 21).
double contrast(const wxColour& a, const wxColour& b) {
  const auto luminance = [](const wxColour& c) {
    const auto channel = [](unsigned char value) {
      const double v = value / 255.0;
      // Turns an sRGB channel into linear light. Values up to 10 take the straight branch (10 /
      // 255 = 0.0392), larger ones the power curve; 255 gives 1.
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1.
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
  };
  // The order of the arguments does not matter, as the lighter colour goes on top. White and black
  // give (1 + 0.05) / (0 + 0.05) = 21.
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The tree's items as drawn: the selected one must be readable on the system's selection of a tree
// without focus (a button face), the others keep the tree's own text colour on its background.
void expect_selection_readable(wxTreeCtrl* tree, const std::string& selected_label) {
  const wxColour unfocused_selection = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxTreeItemId selected = tree->GetSelection();
  // A failed ASSERT leaves this helper only; the calling test goes on.
  ASSERT_TRUE(selected.IsOk());
  EXPECT_EQ(from_wx(tree->GetItemText(selected)), selected_label);
  wxTreeItemIdValue cookie;
  const wxTreeItemId root = tree->GetRootItem();
  for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk(); item = tree->GetNextChild(root, cookie)) {
    const wxColour own = tree->GetItemTextColour(item);
    // An item without a colour of its own is drawn in the tree's foreground colour.
    const wxColour text = own.IsOk() ? own : tree->GetForegroundColour();
    if (item == selected) {
      // 4.5 is the WCAG AA minimum for text of normal size.
      EXPECT_GE(contrast(text, unfocused_selection), 4.5) << from_wx(tree->GetItemText(item));
    } else {
      EXPECT_EQ(text, tree->GetForegroundColour()) << from_wx(tree->GetItemText(item));
    }
  }
}

TEST_F(SettingsFrameTest, TheSelectedTabStaysReadableWithoutFocus) {
  SettingsFrame& frame = open("calc");
  // Moves the focus away from the tree, the state in which the selection is drawn in the
  // button-face colour.
  frame.search_box()->SetFocus();
  test::run_gui_for(50ms);
  auto* tree = wxDynamicCast(frame.FindWindow("settings_tree"), wxTreeCtrl);
  ASSERT_NE(tree, nullptr);
  expect_selection_readable(tree, "Расчет УР");
  // The item left behind must get the tree's text colour back, which the helper checks for the
  // unselected rows.
  frame.select_tab("tkz");
  expect_selection_readable(tree, "Расчет ТКЗ");
  // The search rebuilds the tree with new items, so the selection colour has to be set again on
  // them.
  search(frame, "Inkscape");
  frame.select_tab("general");
  expect_selection_readable(tree, "Общие");
  test::screenshot_of(&frame, "settings_tree_without_focus");
}

TEST_F(SettingsFrameTest, ScreenshotOfEveryPartition) {
  SettingsFrame& frame = open();
  for (const char* tab : {"general", "common", "calc", "tkz", "network"}) {
    frame.select_tab(tab);
    // Does nothing when no screenshot folder is set; the test then just opens each partition in
    // turn.
    test::screenshot_of(&frame, std::string("settings_") + tab);
  }
}

}  // namespace
}  // namespace velto::gui
