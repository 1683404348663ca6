// The cards' windows sit in groups of a bounded size: after opening, inserting at the top, moving a card
// across groups and deleting, every group holds at most its bound, the groups follow the list's order
// on screen and in Tab order, and no group is left empty.

#include <gtest/gtest.h>
#include <wx/window.h>

#include <algorithm>
#include <string>
#include <vector>

#include "application/task/keys_task_panel.h"
#include "application/task/task_panels.h"
#include "presentation/wx/wx_mixin/panel_task/card_groups.h"
#include "workspace_fixture.h"

namespace velto::test {
namespace {

constexpr std::size_t kBound = gui::CardGroups::CARDS_PER_GROUP;

class CardGroupsTest : public WorkspaceTest {
 protected:
  void open(std::size_t cards) {
    TaskPanels task;
    for (std::size_t i = 0; i < cards; ++i) {
      yaml::Node values = yaml::Node::mapping();
      values.set(enum_name(KeysTaskPanel::EXPLANATION_PANEL), std::to_string(i));
      task.add(std::to_string(i) + " " + RESULT, values);
    }
    manager().set_dict_tasks(task);
  }

  // The cards' windows in the order Tab visits the task area's children, groups' children in place.
  std::vector<wxWindow*> tab_order() const {
    std::vector<wxWindow*> windows;
    const auto& cards = workspace->manager_tasks()->tasks;
    const auto is_card = [&](const wxWindow* window) {
      return std::any_of(cards.begin(), cards.end(), [&](const auto& card) { return card->panel == window; });
    };
    for (wxWindow* child : workspace->task_area->GetChildren()) {
      if (is_card(child)) windows.push_back(child);
      for (wxWindow* inner : child->GetChildren())
        if (is_card(inner)) windows.push_back(inner);
    }
    return windows;
  }

  void expect_grouped_in_order(const std::string& after) {
    SCOPED_TRACE(after);
    const std::size_t count = manager().tasks.size();
    EXPECT_EQ(manager().card_groups(), (count + kBound - 1) / kBound) << "no empty group is kept";
    std::vector<wxWindow*> windows;
    for (const auto& card : manager().tasks) windows.push_back(card->panel);
    std::vector<wxWindow*> laid_out = manager().laid_out_windows();
    ASSERT_FALSE(laid_out.empty());
    laid_out.erase(laid_out.begin());  // the source block
    EXPECT_EQ(laid_out, windows) << "the layout follows the list";
    EXPECT_EQ(tab_order(), windows) << "Tab follows the list";
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_LE(windows[i]->GetParent()->GetChildren().size(), kBound) << "card " << i;
      EXPECT_FALSE(windows[i]->IsFrozen()) << "card " << i << " paints again after its move";
    }
    for (std::size_t i = 1; i < count; ++i)
      ASSERT_GT(manager().card_rect(card(i)).GetTop(), manager().card_rect(card(i - 1)).GetBottom())
          << "card " << i << " lies below card " << i - 1;
  }
};

TEST_F(CardGroupsTest, GroupsStayBoundedAndInTheListsOrderThroughEdits) {
  open(2 * kBound + 10);
  expect_grouped_in_order("opening");

  gui::PanelTask& first = insert(RESULT, 0);
  expect_grouped_in_order("inserting at the top");
  EXPECT_EQ(manager().tasks.front().get(), &first);

  manager().move_panel_to_index(first, static_cast<int>(manager().tasks.size()));
  expect_grouped_in_order("moving the first card to the end");
  EXPECT_EQ(manager().tasks.back().get(), &first);

  manager().duplicate_panel(card(3));
  expect_grouped_in_order("duplicating");

  while (manager().tasks.size() > kBound) manager().delete_panel(card(0));
  expect_grouped_in_order("deleting down to one group");
  EXPECT_EQ(manager().card_groups(), 1u);

  manager().clear_panel();
  EXPECT_EQ(manager().card_groups(), 0u);
  EXPECT_EQ(manager().laid_out_windows().size(), 1u) << "the source block alone";
}

}  // namespace
}  // namespace velto::test
