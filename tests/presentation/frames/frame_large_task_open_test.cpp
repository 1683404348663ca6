// Opening a task file of thousands of cards: every card is there in the file's order, the time grows
// with the number of cards and not with its square, and a long opening shows its progress.

#include <gtest/gtest.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "application/task/keys_task_panel.h"
#include "core/text/path_text.h"
#include "infrastructure/ui/scripted_dialogs.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/frames/frame_app_common.h"
#include "presentation/wx/wx_mixin/mixin_panel_tasks.h"
#include "presentation/wx/wx_mixin/panel_task/calc/calc_input_panels.h"
#include "presentation/wx/wx_mixin/panel_task/drawings/drawings_panels.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/results/pivot_panels.h"
#include "presentation/wx/wx_text.h"
#include "presentation/wx_mixin/panel_task/workspace_fixture.h"
#include "support/temp_dir.h"

namespace velto::gui {
namespace {

using namespace std::chrono_literals;

// Cards of four types in turn, each with its number in its explanation.
std::filesystem::path write_task(const std::filesystem::path& folder, std::size_t cards) {
  static const char* const kNames[] = {"Контролируемые элементы", "Отключаемые элементы: комбинации",
                                       "Сводные таблицы с нарушениями", "Расчёты в графическом виде"};
  std::string text = "name_module: calc\nsource: {}\npanels:\n";
  for (std::size_t i = 0; i < cards; ++i)
    text += "  \"" + std::to_string(i) + " " + kNames[i % 4] + "\":\n    EXPLANATION_PANEL: карта " + std::to_string(i) + "\n";
  const auto file = folder / text::to_path("большое_" + std::to_string(cards) + ".calc");
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

class FrameLargeTaskOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new CommonAppFrame("calc");
    frame->Show();
    test::run_gui_for(30ms);
  }
  void TearDown() override {
    frame->stop_autosave_timer();
    frame->Destroy();
    test::run_gui_for(30ms);
  }
  ManagerPanels& manager() { return *frame->workspace().manager_tasks(); }

  // Seconds from the start of the opening to a window that answers again.
  double open(std::size_t cards) {
    const auto file = write_task(dir.path(), cards);
    const auto start = std::chrono::steady_clock::now();
    frame->do_task_load(file);
    test::run_gui_for(1ms);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void expect_cards_in_order(std::size_t cards) {
    ASSERT_EQ(manager().tasks.size(), cards);
    const auto key = enum_name(KeysTaskPanel::EXPLANATION_PANEL);
    for (std::size_t i = 0; i < cards; ++i) {
      const yaml::Node* note = manager().tasks[i]->value.find(key);
      ASSERT_NE(note, nullptr) << i;
      ASSERT_EQ(note->as_text(), "карта " + std::to_string(i)) << i;
    }
    EXPECT_TRUE(manager().tasks.front()->built()) << "the cards in sight are made";
  }

  test::ShellBaseFolder base;
  test::GuiFirst gui;
  test::ScopedPanelTypes panels{{PanelControlField::panel_type(), PanelDisableComb::panel_type(),
                                 PanelPivotViolation::panel_type(), PanelSaveDrawings::panel_type()}};
  test::TempDir dir;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  InstalledDialogs installed{dialogs};
  CommonAppFrame* frame = nullptr;
};

// A card's fields ask for layouts of the window while the card is made: opening lays the workspace out
// once after all the cards. Four times the cards took 16 to 21 times as long when each card laid it out.
TEST_F(FrameLargeTaskOpenTest, OpeningLaysOutOnceGrowsWithTheCardsAndKeepsTheirOrder) {
  (void)open(100);  // the first card of each type measures its shape
  const std::size_t before = manager().layouts();
  double small = open(500);
  expect_cards_in_order(500);
  EXPECT_EQ(manager().layouts() - before, 1u);
  small = std::min(small, open(500));
  const double large = std::min(open(2000), open(2000));
  expect_cards_in_order(2000);
  EXPECT_LT(large / small, 14.0) << "500 cards " << small << " s, 2,000 cards " << large << " s";
  EXPECT_TRUE(dialogs->shown().empty());
}

// The cards' windows sit in groups of a bounded size: neither GTK's cost of a window's siblings nor the
// box sizer's walk over its items grows with the task, so four times the cards take about four times
// as long (when all the cards were siblings, 3.3 times the cards took 14 times as long).
TEST_F(FrameLargeTaskOpenTest, TenThousandCardsOpenInATimeLinearInTheirNumber) {
  (void)open(100);
  const double small = std::min(open(2500), open(2500));
  const double large = open(10000);
  expect_cards_in_order(10000);
  EXPECT_LT(large / small, 6.5) << "2,500 cards " << small << " s, 10,000 cards " << large << " s";
  EXPECT_LT(large, 30.0) << "3.3 s on an idle machine";
}

TEST_F(FrameLargeTaskOpenTest, ALongOpeningShowsItsProgressAndHidesItAfter) {
  const double seconds = open(3000);
  expect_cards_in_order(3000);
  EXPECT_LT(seconds, 20.0) << "about 1 s on an idle machine";
  EXPECT_EQ(from_wx(frame->progress_label->GetLabel()), "Открытие задания: 3000 из 3000");
  EXPECT_EQ(frame->gauge->GetValue(), 100);
  EXPECT_FALSE(frame->progress_panel->IsShown());
}

}  // namespace
}  // namespace velto::gui
