// Cards placed from a task are built when they come into sight or are validated; until then they
// answer from their values, take the place a built card of theirs takes and mend unfit values.

#include <gtest/gtest.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "application/task/keys_task_panel.h"
#include "application/task/task_panels.h"
#include "card_fields.h"
#include "support/log_capture.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

constexpr auto UNBUILT_NOTE_KEY = enum_name(KeysTaskPanel::EXPLANATION_PANEL);
constexpr auto UNBUILT_COLLAPSED_KEY = enum_name(KeysTaskPanel::VISIBILITY_PANEL);

class UnbuiltCardsTest : public WorkspaceTest {
 protected:
  // Scroll() takes scroll units, so the virtual height in pixels is divided by the pixels in a
  // unit: 4000 pixels at 10 a unit gives 400. That lies past the last position, and the window
  // stops at its end. A step of 0 means no scrolling that way, and max() keeps it from being a
  // divisor.
  void scroll_to_end() {
    wxScrolledWindow* area = workspace->task_area;
    int width = 0;
    int height = 0;
    area->GetVirtualSize(&width, &height);
    int step_x = 0;
    int step_y = 0;
    area->GetScrollPixelsPerUnit(&step_x, &step_y);
    area->Scroll(0, height / std::max(step_y, 1));
    // Cards coming into sight are built while events are handled, so the loop runs until the last
    // card is ready or three seconds pass.
    run_gui_until([this] { return card(39).built(); }, std::chrono::seconds(3));
  }
};

TEST_F(UnbuiltCardsTest, OnlyTheCardsInSightAreBuiltAndTheTaskReadsBackAsGiven) {
  const TaskPanels task = forty_cards();
  manager().set_dict_tasks(task);
  EXPECT_TRUE(card(0).built());
  EXPECT_FALSE(card(39).built());
  // An unbuilt card has no field widgets, so the map read next comes from its stored values.
  EXPECT_TRUE(card(39).widgets.empty());

  const TaskPanels read = manager().get_dict_tasks();
  ASSERT_EQ(read.size(), task.size());
  for (std::size_t i = 0; i < task.size(); ++i) {
    EXPECT_EQ(read.entries()[i].key, task.entries()[i].key);
    EXPECT_EQ(*read.entries()[i].values, *task.entries()[i].values) << "card " << i;
  }

  scroll_to_end();
  ASSERT_TRUE(card(39).built());
  EXPECT_EQ(stored_text(card(39), std::string(UNBUILT_NOTE_KEY)), "карточка 39");
  // The last card has index 39, and forty_cards() numbers COUNT from 1, hence 40.
  EXPECT_EQ(wxDynamicCast(field_of(card(39), "COUNT"), wxSpinCtrl)->GetValue(), 40);
  // Reading again after some cards were built shows that moving values into widgets changed none
  // of them.
  const TaskPanels again = manager().get_dict_tasks();
  for (std::size_t i = 0; i < task.size(); ++i)
    EXPECT_EQ(*again.entries()[i].values, *task.entries()[i].values) << "card " << i;
}

// The first card, which gives the others their size, is collapsed: the expanded size comes from its
// hidden content.
TEST_F(UnbuiltCardsTest, AnUnbuiltCardTakesTheSizeOfItsBuiltSelfExpandedAndCollapsed) {
  manager().set_dict_tasks(forty_cards([](int i, yaml::Node& values) {
    if (i == 0 || i == 38) values.set(std::string(UNBUILT_COLLAPSED_KEY), true);
  }));
  EXPECT_EQ(card(0).panel->GetSize().y, card(38).panel->GetSize().y);
  ASSERT_FALSE(card(39).built());
  ASSERT_FALSE(card(38).built());
  // Both sizes are taken before building and compared with the built ones below; a difference
  // would shift the cards under the user while scrolling.
  const wxSize expanded = card(39).panel->GetSize();
  const wxSize collapsed = card(38).panel->GetSize();
  EXPECT_LT(collapsed.y, expanded.y);
  EXPECT_EQ(expanded, card(1).panel->GetSize());

  scroll_to_end();
  ASSERT_TRUE(card(39).built());
  ASSERT_TRUE(card(38).built());
  EXPECT_EQ(card(39).panel->GetSize(), expanded);
  EXPECT_EQ(card(38).panel->GetSize(), collapsed);
}

TEST_F(UnbuiltCardsTest, ValidatingAnUnbuiltCardBuildsItAndJudgesItsFields) {
  manager().set_dict_tasks(forty_cards([](int i, yaml::Node& values) {
    // The open bracket breaks the selection rule in the last card alone, so card 38 with its blank
    // selection must still pass.
    if (i == 39) values.set("AUTO_CHOICE_SEL", "na=(1");
  }));
  ASSERT_FALSE(card(39).built());
  EXPECT_FALSE(card(39).validate_all_fields());
  EXPECT_TRUE(card(39).built());
  EXPECT_TRUE(card(38).validate_all_fields());
}

TEST_F(UnbuiltCardsTest, AnUnbuiltCardMendsAnUnfitValueAsABuiltOneDoes) {
  const TaskPanels task = forty_cards([](int i, yaml::Node& values) {
    if (i == 39) {
      values.set("COUNT", "abc");
      values.set("AUTO_CHOICE", "да");
    }
  });
  // The capture starts before the task is placed, because the warnings are expected while the card
  // is still unbuilt.
  LogCapture log;
  manager().set_dict_tasks(task);
  ASSERT_FALSE(card(39).built());
  EXPECT_TRUE(log.contains("COUNT", "warning"));
  EXPECT_TRUE(log.contains("AUTO_CHOICE", "warning"));
  const yaml::Node last = card(39).get_dict_task();
  // The text "abc" is no number, so COUNT returns to the card's default of 1, not to the 40 that
  // forty_cards() had set. The word given for AUTO_CHOICE likewise gives way to false.
  EXPECT_EQ(last.at("COUNT").as_int(), 1);
  EXPECT_FALSE(last.at("AUTO_CHOICE").as_bool());
}

TEST_F(UnbuiltCardsTest, FocusOnAnUnbuiltCardBuildsItAndAnEditThereMarksTheTask) {
  manager().set_dict_tasks(forty_cards());
  gui::PanelTask& last = card(39);
  ASSERT_FALSE(last.built());
  wxFocusEvent focus(wxEVT_SET_FOCUS, last.panel->GetId());
  focus.SetEventObject(last.panel);
  last.panel->GetEventHandler()->ProcessEvent(focus);
  run_gui_until([&] { return last.built(); }, std::chrono::seconds(3));
  ASSERT_TRUE(last.built());
  // Counting starts after the build, so the single mark expected below comes from the edit.
  reset_counts();
  auto* selection = wxDynamicCast(field_of(last, "AUTO_CHOICE_SEL"), wxTextCtrl);
  ASSERT_NE(selection, nullptr);
  // SetValue on a text control raises a text event, as typing does; ChangeValue would not, and the
  // task would stay unmarked.
  selection->SetValue("na=1");
  EXPECT_EQ(dirty_count, 1);
  EXPECT_EQ(stored_text(last, "AUTO_CHOICE_SEL"), "na=1");
}

TEST_F(UnbuiltCardsTest, MovingAnUnbuiltCardIntoSightBuildsItInTheSameWindow) {
  manager().set_dict_tasks(forty_cards());
  gui::PanelTask& last = card(39);
  ASSERT_FALSE(last.built());
  // Kept to show that building fills the placeholder's own window instead of replacing it.
  wxWindow* window = last.panel;
  reset_counts();
  manager().move_panel_to_index(last, 0);
  EXPECT_EQ(undo_count, 1);
  EXPECT_EQ(dirty_count, 1);
  EXPECT_TRUE(run_gui_until([&] { return last.built(); }, std::chrono::seconds(3)));
  EXPECT_EQ(last.panel, window);
  // After the move card(1) is the former first card, so the layout must follow the new order of
  // the tasks.
  EXPECT_LT(layout_index(last), layout_index(card(1)));
  EXPECT_EQ(stored_text(last, std::string(UNBUILT_NOTE_KEY)), "карточка 39");
}

}  // namespace
}  // namespace velto::test
