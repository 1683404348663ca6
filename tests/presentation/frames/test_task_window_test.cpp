// The module windows with their real panels: the calc test task opened, shown and saved again, a
// task of the former combination keys, and the pictures of the calc and tkz windows.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <algorithm>
#include <fstream>

#include "core/fs/use_yaml.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/balance/balance_panels.h"
#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"
#include "presentation/wx/wx_mixin/panel_task/files/load_file_panels.h"
#include "presentation/wx/wx_mixin/panel_task/notes/explanatory_note_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_registry.h"
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"
#include "presentation/wx/wx_mixin/panel_task/results/result_table_panels.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/tkz/tkz_pivot_panels.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

constexpr std::size_t FOLDER_CHOICE = 1;  // the radio buttons in the order FOLDER_ALL, FOLDER_CHOICE, FILE

// One list serves the calc, tkz and static windows of these tests; the fixture registers it before
// any window is opened. The order matters where cards are inserted by walking through the
// registry.
std::vector<PanelType> real_panels() {
  return {PanelControlField::panel_type(), PanelDisableComb::panel_type(), PanelPivotViolation::panel_type(),
          PanelPivotControlI::panel_type(), TableCD::panel_type(),          PanelSaveDrawings::panel_type(),
          PanelBRM::panel_type(),           PanelExplanatoryNote::panel_type(), PanelTKZ::panel_type(),
          PanelTKZTT::panel_type(),         PanelLoadFileRastrWin::panel_type(), PanelParametersStatic::panel_type(),
          PanelStatic::panel_type()};
}

// No window is opened in SetUp, because the tests need different modules and the registry has to
// be filled first; each test calls open() with the mark of its module.
class TestTaskWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { test::ensure_gui(); }
  void TearDown() override {
    // Null either because no window was opened or because the test destroyed its own and reset the
    // pointer.
    if (frame != nullptr) {
      frame->stop_autosave_timer();
      frame->Destroy();
    }
    // Runs even without a window, so that those the tests destroyed themselves are really deleted
    // before the next test.
    test::run_gui_for(30ms);
  }
  // Replaces `frame` without destroying the earlier window, so a test that opens several has to
  // destroy each one before the next call. The short run of the event loop lets the window appear
  // and lay itself out.
  void open(const char* mark) {
    frame = new CommonAppFrame(mark);
    frame->Show();
    test::run_gui_for(50ms);
  }
  ManagerPanels& manager() { return *frame->workspace().manager_tasks(); }
  Names card_names() {
    Names names;
    for (const auto& card : manager().tasks) names.push_back(card->display_name());
    return names;
  }
  // The key has to name a check box: for another kind of widget the cast gives null. An unknown
  // key is recorded as a failure besides returning false, so an EXPECT_FALSE on a misspelt key
  // cannot pass unnoticed.
  static bool checked(PanelTask& card, const std::string& key) {
    for (const auto& [name, widget] : card.widgets)
      if (name == key) return wxDynamicCast(widget, wxCheckBox)->GetValue();
    ADD_FAILURE() << "no field " << key;
    return false;
  }

  // The window's sidebar is built from the registry as it is when the window is made.
  test::ScopedPanelTypes panels{real_panels()};
  test::TempDir dir;
  CommonAppFrame* frame = nullptr;
};

TEST_F(TestTaskWindowTest, TheCalcTestTaskOpensWithItsFolderAndCardsAndIsSavedUnchanged) {
  const std::filesystem::path file =
      test::source_root() / "help" / "test_rm" / "Тестовое задание.calc";
  open("calc");
  frame->do_task_load(file);
  test::run_gui_for(100ms);

  const PanelSourcePath& source = frame->workspace().source_path;
  EXPECT_EQ(source.source_type(), "FOLDER");
  EXPECT_TRUE(source.radio(FOLDER_CHOICE)->GetValue());
  EXPECT_EQ(from_wx(source.radio(FOLDER_CHOICE)->GetLabel()), "Папка");
  EXPECT_TRUE(source.picker_frame(FOLDER_CHOICE)->IsShown());
  // The folder is compared as the text stored in the task; it need not exist on the machine that
  // runs the test.
  EXPECT_EQ(from_wx(wxDynamicCast(source.picker(FOLDER_CHOICE), wxDirPickerCtrl)->GetPath()), "C:\\Velto\\resources\\test_rm");
  EXPECT_EQ(card_names(), (Names{"Контролируемые элементы", "Отключаемые элементы: комбинации",
                                 "Сводные таблицы с нарушениями", "Выбор оборудования", "Расчёты в табличном виде",
                                 "Расчёты в графическом виде", "БРМ", "Пояснительная записка"}));
  EXPECT_FALSE(frame->workspace().sidebar->buttons().empty());
  EXPECT_FALSE(test::screenshot_of(frame, "calc_window_test_task").empty());

  // The copy goes to the temporary folder, so the sample in the source tree is not overwritten.
  frame->path_file_task = (dir / "saved.calc").string();
  frame->do_task_save();
  const yaml::Node original = yaml::open_yaml(file);
  const yaml::Node saved = yaml::open_yaml(dir / "saved.calc");
  EXPECT_EQ(saved.at("source"), original.at("source")) << yaml::dump_yaml(saved.at("source"));
  // The order of a card's keys follows its fields and carries no meaning: the values must match.
  ASSERT_EQ(saved.at("panels").keys(), original.at("panels").keys());
  for (const auto& [card, values] : original.at("panels").entries()) {
    const yaml::Node& saved_values = saved.at("panels").at(card);
    Names saved_keys = saved_values.keys();
    Names original_keys = values.keys();
    // Both lists are copies, so sorting them does not touch the documents; the order of the cards
    // themselves was already compared unsorted above.
    std::ranges::sort(saved_keys);
    std::ranges::sort(original_keys);
    EXPECT_EQ(saved_keys, original_keys) << card;
    for (const auto& [key, value] : values.entries()) {
      // A key that is absent from the saved card has been reported by the comparison of the key
      // lists, so it is skipped here and not looked up.
      if (saved_values.contains(key)) {
        EXPECT_EQ(saved_values.at(key), value) << card << " / " << key;
      }
    }
  }
}

TEST_F(TestTaskWindowTest, FormerCombinationKeysOpenAsTheCurrentOnesAndAreNotSavedAgain) {
  const std::filesystem::path file = dir / "former.calc";
  // Written by hand to get the former keys "N1" and "n2_gd" into a file. The stream is a
  // temporary, closed at the end of the statement and so before the load.
  std::ofstream(file) << "name_module: calc\n"
                         "source:\n  SOURCE_TYPE: FOLDER_ALL\n"
                         "panels:\n"
                         "  \"0 Отключаемые элементы: комбинации\":\n"
                         "    N1: true\n"
                         "    n2_gd: false\n";
  open("calc");
  frame->do_task_load(file);
  ASSERT_EQ(manager().tasks.size(), 1u);
  PanelTask& card = *manager().tasks[0];
  // With N1 true and n2_gd false, the three boxes of the first list must be ticked and
  // REPAIR_DISABLE_GD clear. DOUBLE_REPAIR has no key in the file and must open clear as well.
  for (const char* on : {"NORMAL_SCHEME", "DISABLE", "REPAIR"}) EXPECT_TRUE(checked(card, on)) << on;
  for (const char* off : {"REPAIR_DISABLE_GD", "DOUBLE_REPAIR"}) EXPECT_FALSE(checked(card, off)) << off;

  frame->path_file_task = (dir / "saved.calc").string();
  frame->do_task_save();
  // The card is found under the same "0 ..." heading as in the source file, since it is still the
  // only card of the task.
  const yaml::Node values = yaml::open_yaml(dir / "saved.calc").at("panels").at("0 Отключаемые элементы: комбинации");
  EXPECT_FALSE(values.contains("N1"));
  EXPECT_FALSE(values.contains("n2_gd"));
  EXPECT_TRUE(values.at("DISABLE").as_bool());
  EXPECT_FALSE(values.at("REPAIR_DISABLE_GD").as_bool());
}

TEST_F(TestTaskWindowTest, TheTkzWindowShowsBothPivotCards) {
  open("tkz");
  // Cards are added in the order in which ALL_PANELS() gives the types, and the names expected
  // below rely on PanelTKZ coming before PanelTKZTT.
  for (const PanelType* type : ALL_PANELS())
    if (type->class_name == "PanelTKZ" || type->class_name == "PanelTKZTT") manager().insert_task_by_class(*type);
  test::run_gui_for(100ms);
  EXPECT_EQ(card_names(), (Names{"Расчёт ТКЗ (таблицы)", "Расчёт ТКЗ (тех. требований)"}));
  EXPECT_FALSE(test::screenshot_of(frame, "tkz_window_pivot_cards").empty());
}

// The title of a card: the text of its header that reads its display name.
wxStaticText* title_of(PanelTask& card) {
  // Walks the card's windows with an explicit stack, not recursion. The match is by the exact
  // label, and null is returned when no static text shows the display name.
  std::vector<wxWindow*> pending{card.panel};
  while (!pending.empty()) {
    wxWindow* window = pending.back();
    pending.pop_back();
    if (auto* text = wxDynamicCast(window, wxStaticText); text != nullptr && from_wx(text->GetLabel()) == card.display_name())
      return text;
    for (wxWindow* child : window->GetChildren()) pending.push_back(child);
  }
  return nullptr;
}

// «Файл → Открыть» in another window with the static task: its window is on screen before the cards
// are laid out in it, so that no card title wraps.
TEST_F(TestTaskWindowTest, TheStaticTaskOpenedFromAnotherWindowKeepsEachCardTitleOnOneLine) {
  open("calc");
  // Created but not shown: the load started in the calc window has to bring it up.
  auto* static_window = new CommonAppFrame("static");
  auto dict = std::make_shared<FrameDict>();
  dict->add(NameFrame::CALC, frame);
  dict->add(NameFrame::STATIC, static_window);
  frame->init_bind(dict);
  static_window->init_bind(dict);
  const std::filesystem::path file =
      std::filesystem::path(VELTO_TEST_SOURCE_ROOT) / "help" / "test_rm" / "Тестовое задание.static";
  frame->do_task_load(file);
  EXPECT_TRUE(static_window->IsShown());
  // Checked right after the load returns, before the event loop runs again: the window is already
  // shown, and its cards have to come from a later event.
  EXPECT_TRUE(static_window->workspace().manager_tasks()->tasks.empty()) << "laid out before the window is on screen";
  ASSERT_TRUE(test::run_gui_until([&] { return !static_window->workspace().manager_tasks()->tasks.empty(); }, 5s));
  // The cards exist as soon as the wait above ends, but their sizes are measured only after the
  // layout has had time to settle.
  test::run_gui_for(300ms);
  test::screenshot_of(static_window, "static_task_opened_from_calc");
  for (const auto& card : static_window->workspace().manager_tasks()->tasks) {
    wxStaticText* title = title_of(*card);
    ASSERT_NE(title, nullptr) << card->display_name();
    // Twice the character height is the limit between one line and two: with a height of 16, a
    // title 20 high passes and one 32 high fails. The width check after it catches a title that
    // stays on one line but is cut short.
    EXPECT_LT(title->GetSize().y, 2 * title->GetCharHeight()) << card->display_name() << " wraps";
    EXPECT_GE(title->GetSize().x, title->GetBestSize().x) << card->display_name() << " is cut";
  }
  // TearDown knows only the calc window, so this one is cleaned up here.
  static_window->stop_autosave_timer();
  static_window->Destroy();
}

// A card wider than the workspace column keeps its fields whole: the column scrolls sideways to them.
TEST_F(TestTaskWindowTest, ACardWiderThanTheColumnIsReachedByScrollingNotCut) {
  open("calc");
  frame->SetSize(wxSize(760, 700));
  PanelTask& card = manager().insert_task_by_class(PanelDisableComb::panel_type());
  test::run_gui_for(300ms);
  wxScrolledWindow* column = frame->workspace().task_area;
  const int needed = card.panel->GetBestSize().x;
  // Guards the test itself: if the card fitted into the column, the checks below would pass
  // without showing anything.
  ASSERT_GT(needed, column->GetClientSize().x) << "the card fits: nothing to show";
  // The card must get its full width and not be squeezed to the column, and the scrollable area
  // must be at least as wide; otherwise the right part could not be reached.
  EXPECT_GE(card.panel->GetSize().x, needed);
  int virtual_width = 0;
  column->GetVirtualSize(&virtual_width, nullptr);
  EXPECT_GE(virtual_width, needed);
  EXPECT_TRUE(column->HasScrollbar(wxHORIZONTAL));
  test::screenshot_of(frame, "wide_card_in_narrow_column");
}

// The shown windows of `card` that reach past the right edge of the window holding them.
std::vector<std::string> cut_at_the_right(wxWindow* card) {
  // Compares each shown child with its direct parent, level by level, since a child's rectangle is
  // given in its parent's coordinates. An empty result means that nothing is cut.
  std::vector<std::string> cut;
  std::vector<wxWindow*> pending{card};
  while (!pending.empty()) {
    wxWindow* parent = pending.back();
    pending.pop_back();
    for (wxWindow* child : parent->GetChildren()) {
      // Hidden windows are skipped together with all they contain. So are the children of a
      // scrolling window, which may rightly reach past its visible edge.
      if (!child->IsShown() || dynamic_cast<wxScrollHelperBase*>(parent) != nullptr) continue;
      // GetRight() is the last pixel inside the rectangle, hence ">=": in a parent 100 wide, a
      // child at x 10 with width 90 ends at 99 and fits, while one with width 91 ends at 100 and
      // is reported.
      if (child->GetRect().GetRight() >= parent->GetClientSize().x)
        cut.push_back(from_wx(child->GetClassInfo()->GetClassName()) + " ends at " +
                      std::to_string(child->GetRect().GetRight()) + " in " + std::to_string(parent->GetClientSize().x));
      pending.push_back(child);
    }
  }
  return cut;
}

// Cards whose fields come and go lay their ancestors out again; a card wider than the column that
// becomes narrower (here collapsed by its title, then opened again) still keeps every field and
// button inside it.
TEST_F(TestTaskWindowTest, AWideCardThatBecomesNarrowerKeepsItsFieldsInside) {
  for (const auto& [mark, type] : std::vector<std::pair<const char*, PanelType>>{
           {"tkz", PanelTKZ::panel_type()}, {"tkz", PanelTKZTT::panel_type()}, {"calc", PanelPivotControlI::panel_type()}}) {
    SCOPED_TRACE(type.display_name());
    open(mark);
    frame->SetSize(wxSize(760, 700));
    PanelTask& card = manager().insert_task_by_class(type);
    test::run_gui_for(200ms);
    // The case only means something for a card that starts out wider than the column, so a card
    // that fits stops the test.
    ASSERT_GT(card.panel->GetSize().x, frame->workspace().task_area->GetClientSize().x) << "the card fits the column";
    // The same call collapses an open card and opens a collapsed one, so the second call below
    // brings the fields back.
    card.clic_panel_visibility();
    test::run_gui_for(200ms);
    // Comparing with an empty list, and not just asking whether it is empty, makes a failure print
    // which windows are cut and by how much.
    EXPECT_EQ(cut_at_the_right(card.panel), std::vector<std::string>{}) << "collapsed";
    // Asks for a position far to the right, so that the picture shows the right-hand end of the
    // column.
    frame->workspace().task_area->Scroll(1000, 0);
    test::screenshot_of(frame, "wide_card_collapsed_" + type.class_name);
    card.clic_panel_visibility();
    test::run_gui_for(200ms);
    EXPECT_EQ(cut_at_the_right(card.panel), std::vector<std::string>{}) << "opened again";
    frame->stop_autosave_timer();
    frame->Destroy();
    // Each case has its own window. Resetting the pointer keeps TearDown from destroying the last
    // one twice, while a case that stops early leaves its window for TearDown.
    frame = nullptr;
    test::run_gui_for(30ms);
  }
}

}  // namespace
}  // namespace velto::gui
