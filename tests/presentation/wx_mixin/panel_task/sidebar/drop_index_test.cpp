#include "presentation/wx/wx_mixin/panel_task/sidebar/drop_index.h"

#include <gtest/gtest.h>

namespace velto::gui {
namespace {

// Task area 0..999 wide and high; source block 10..59; cards 70..169 and 180..279.
DropGeometry geometry(int cards = 2) {
  DropGeometry made;
  made.workspace = wxRect(0, 0, 1000, 1000);
  made.source = wxRect(0, 10, 1000, 50);
  for (int i = 0; i < cards; ++i) made.cards.emplace_back(wxRect(0, 70 + 110 * i, 1000, 100));
  return made;
}

TEST(DropIndex, FollowsTheSourceBlockAndTheCardMiddles) {
  struct Case {
    int y;
    std::optional<int> index;
  };
  const std::vector<Case> cases{
      {5, 0},     // above the source block
      {30, 0},    // over the source block: the card middles decide
      {65, 0},    // between the block and the first card
      {119, 0},   // the first card's upper half
      {120, 1},   // its middle
      {229, 1},   // the last card's upper half
      {230, 2},   // its middle and below: after it
      {900, 2},
      {1000, std::nullopt},  // outside the task area
  };
  for (const Case& c : cases) EXPECT_EQ(drop_index_in_workspace(wxPoint(10, c.y), geometry()), c.index) << c.y;
  EXPECT_EQ(drop_index_in_workspace(wxPoint(1000, 30), geometry()), std::nullopt);
}

TEST(DropIndex, WithoutCardsAnywhereInsideIsTheFirstPlace) {
  for (const int y : {5, 30, 500}) EXPECT_EQ(drop_index_in_workspace(wxPoint(10, y), geometry(0)), 0) << y;
  DropGeometry none = geometry(0);
  none.workspace.reset();
  EXPECT_EQ(drop_index_in_workspace(wxPoint(10, 30), none), std::nullopt);
}

TEST(DropIndex, UnreadableRectanglesArePassedOver) {
  DropGeometry unreadable = geometry(3);
  unreadable.cards[1].reset();
  EXPECT_EQ(drop_index_in_workspace(wxPoint(10, 200), unreadable), 2) << "the second card does not count";
  EXPECT_EQ(drop_index_in_workspace(wxPoint(10, 400), unreadable), 3);

  DropGeometry no_source = geometry();
  no_source.source.reset();
  EXPECT_EQ(drop_index_in_workspace(wxPoint(10, 100), no_source), std::nullopt);
  no_source.cards.clear();
  EXPECT_EQ(drop_index_in_workspace(wxPoint(10, 100), no_source), 0);
}

}  // namespace
}  // namespace velto::gui
