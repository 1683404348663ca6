#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <deque>

#include "infrastructure/config/user/user_settings.h"
#include "presentation/gui_fixture.h"
#include "presentation/shell_fixture.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_group.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/task_item_button.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"

namespace velto::test {
namespace {

using gui::PanelCategory;
using gui::PanelType;
using gui::SidebarGroup;
using gui::SidebarTasks;
using Names = std::vector<std::string>;

// Stands in for the cards of the row editors and the other panels: no fields.
class StandInCard final : public gui::PanelTask {
 public:
  using PanelTask::PanelTask;
  // Left empty because these tests look at which card was added and in what order, not at its
  // contents.
  void fill(wxSizer*, wxWindow*) override {}
};

// A module window of its own mark with a workspace over the stand-in types: a frame holding the
// sidebar and a task area whose first item is a source strip.
class SidebarHost final : public gui::WorkspaceHost {
 public:
  // The types are passed as pointers, so whoever owns them must outlive the host. The manager is
  // created first because the sidebar's constructor needs it; its root panel and sizer are filled
  // in once the task area exists, before a test adds a card.
  SidebarHost(std::string mark, const std::vector<const PanelType*>& types)
      : mark_(std::move(mark)), provider_(types) {
    manager_ = std::make_unique<gui::ManagerPanels>(*this, provider_, types);
    frame = new wxFrame(nullptr, wxID_ANY, "Задания", wxPoint(0, 0), wxSize(800, 700));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    sidebar = new SidebarTasks(frame, *manager_);
    row->Add(sidebar, 0, wxEXPAND);
    area = new wxPanel(frame);
    auto* area_sizer = new wxBoxSizer(wxVERTICAL);
    source = new wxPanel(area, wxID_ANY, wxDefaultPosition, wxSize(-1, 40));
    // Added before any card, so the strip is the first item of the task area's sizer.
    area_sizer->Add(source, 0, wxEXPAND);
    area->SetSizer(area_sizer);
    row->Add(area, 1, wxEXPAND);
    frame->SetSizer(row);
    manager_->root_panel = area;
    manager_->root_sizer = area_sizer;
    frame->Show();
    frame->Layout();
  }
  // The cards go first, while the windows they sit in still exist. Destroying the frame is
  // deferred, so the loop runs here to finish it before the manager, which the sidebar refers to,
  // is released with the members.
  ~SidebarHost() override {
    manager_->destroy_cards();
    frame->Destroy();
    run_gui_for(std::chrono::milliseconds(20));
  }

  std::string mark() const override { return mark_; }
  wxWindow* host_window() override { return frame; }
  wxWindow* source_border_panel() override { return source; }
  gui::ManagerPanels* manager_tasks() override { return manager_.get(); }

  Names card_names() const {
    Names names;
    for (const auto& card : manager_->tasks) names.push_back(card->display_name());
    return names;
  }

  wxFrame* frame = nullptr;
  SidebarTasks* sidebar = nullptr;
  wxPanel* area = nullptr;
  wxPanel* source = nullptr;

 private:
  std::string mark_;
  // Declared before the manager, so it is destroyed after it.
  gui::PanelsProvider provider_;
  std::unique_ptr<gui::ManagerPanels> manager_;
};

class SidebarTasksTest : public ::testing::Test {
 protected:
  // USER is shared by the whole process. Its sidebar layout is saved and emptied here so that the
  // machine's settings cannot alter the groups, and TearDown puts it back.
  void SetUp() override {
    ensure_gui();
    saved_layout_ = USER.ui_sidebar;
    USER.ui_sidebar = {};
    // The two names with a format in brackets are variants that are reached through a menu. The
    // marks decide which module offers a type: the excel variant, for instance, exists for "calc"
    // but not for "edit".
    add("Изменение РМ", {"calc", "edit"}, {PanelCategory::modify});
    add("Изменение РМ (в текстовом формате)", {"calc", "edit"}, {PanelCategory::modify});
    add("Изменение РМ (в формате excel)", {"calc"}, {PanelCategory::modify});
    add("Фильтр РМ", {"calc", "edit"}, {PanelCategory::modify});
    add("Контролируемые элементы", {"calc"}, {PanelCategory::source_data_options});
    add("Расчёты в табличном виде", {"calc"}, {PanelCategory::results}, 30);
    add("Создать графику для rg2/rst", {"calc"}, {PanelCategory::other_category});
  }
  void TearDown() override { USER.ui_sidebar = saved_layout_; }

  void add(std::string name, std::vector<std::string> marks, std::vector<PanelCategory> categories,
           int sort_order = 100) {
    PanelType type;
    // The running number keeps class names distinct: the first type becomes StandIn0, the next
    // StandIn1.
    type.class_name = "StandIn" + std::to_string(types_.size());
    type.name = std::move(name);
    type.marks = std::move(marks);
    type.categories = std::move(categories);
    type.sort_order = sort_order;
    type.create = [](const PanelType& own, gui::WorkspaceHost* app) { return std::make_unique<StandInCard>(own, app); };
    types_.push_back(std::move(type));
  }
  // The pointers lead into types_, and the vector is a snapshot: a type added later is unknown to
  // hosts built from an earlier call.
  std::vector<const PanelType*> types() const {
    std::vector<const PanelType*> all;
    for (const PanelType& type : types_) all.push_back(&type);
    return all;
  }

  static Names button_keys(const SidebarTasks& sidebar) {
    Names keys;
    for (const gui::TaskItemButton* button : sidebar.buttons()) keys.push_back(button->task_key());
    return keys;
  }
  static Names titles(const std::vector<SidebarGroup*>& groups) {
    Names result;
    for (const SidebarGroup* group : groups) result.push_back(group->title());
    return result;
  }
  // Looks at direct children of the group's body and skips whatever is not a group, such as
  // buttons. A group without nesting gives an empty list.
  static std::vector<SidebarGroup*> subgroups(const SidebarGroup& group) {
    std::vector<SidebarGroup*> result;
    for (wxWindow* child : group.body()->GetChildren())
      if (auto* sub = dynamic_cast<SidebarGroup*>(child)) result.push_back(sub);
    return result;
  }
  static Names menu_labels(wxMenu& menu) {
    Names labels;
    for (const wxMenuItem* item : menu.GetMenuItems()) labels.push_back(gui::from_wx(item->GetItemLabelText()));
    return labels;
  }

  // A deque keeps its elements in place when more are appended, so pointers held by a living host
  // stay valid after another add(). A vector could move them.
  std::deque<PanelType> types_;
  UISidebarSettings saved_layout_;
};

TEST_F(SidebarTasksTest, WithoutALayoutOnePlainGroupPerCategoryAndNoButtonsForHiddenVariants) {
  SidebarHost host("calc", types());
  SidebarTasks& sidebar = *host.sidebar;
  // All four categories appear in the sidebar's own order, including the last one, which ends up
  // without a button.
  EXPECT_EQ(titles(sidebar.groups()),
            (Names{"Редактировать", "Исходные данные", "Результаты расчетов", "Прочее"}));
  for (const SidebarGroup* group : sidebar.groups()) EXPECT_TRUE(subgroups(*group).empty());
  EXPECT_EQ(button_keys(sidebar), (Names{"Изменение РМ", "Фильтр РМ", "Контролируемые элементы",
                                         "Расчёты в табличном виде"}));
  EXPECT_EQ(sidebar.groups()[3]->body()->GetChildren().size(), 0u) << "the graphics tool has no button";
  // The filter gets its menu button although no variant of it is among the types, so the button
  // depends on the name and not on what the menu would contain.
  ASSERT_EQ(sidebar.more_buttons().size(), 2u);
  EXPECT_EQ(gui::from_wx(sidebar.more_buttons().at("Изменение РМ")->GetToolTipText()), "Изменение РМ: выбор формата");
  EXPECT_EQ(gui::from_wx(sidebar.more_buttons().at("Фильтр РМ")->GetToolTipText()), "Фильтр РМ: выбор формата");
  EXPECT_EQ(sidebar.more_buttons().at("Фильтр РМ")->GetSize(), wxSize(28, 28));

  // Index 3 is the results card in the button order checked above; it has a different colour from
  // the ordinary button at index 2.
  const gui::TaskItemButton& result = *sidebar.buttons()[3];
  EXPECT_TRUE(result.is_result());
  EXPECT_EQ(result.GetBackgroundColour(), gui::UIHelper::get_color("BUTTON_OPTION"));
  EXPECT_EQ(sidebar.buttons()[2]->GetBackgroundColour(), gui::UIHelper::get_color("BUTTON_SECONDARY"));
  // The label carries one space on each side as padding, while the tooltip uses the plain name.
  EXPECT_EQ(gui::from_wx(result.GetLabel()), " Расчёты в табличном виде ");
  EXPECT_EQ(gui::from_wx(result.GetToolTipText()),
            "Клик или перетащите в рабочую область для добавления: Расчёты в табличном виде");
  EXPECT_GE(result.GetSize().y, 28);
}

// A name wider than the sidebar is drawn cut short with "..." inside its button, not clipped mid-letter.
TEST_F(SidebarTasksTest, ANameWiderThanItsButtonEndsInAnEllipsisInsideIt) {
  // Added before the host is built, because the host works from the list of types it is given.
  add("Оборудование: добавить ссылки на РМ и проверить их по таблице оборудования", {"calc"},
      {PanelCategory::source_data_options});
  SidebarHost host("calc", types());
  run_gui_for(std::chrono::milliseconds(50));
  for (const gui::TaskItemButton* button : host.sidebar->buttons()) {
    const wxString shown = button->shown_label();
    // The device context takes a non-const window, hence the cast. It is given the button's font
    // so that the measured width is that of the drawn text.
    wxClientDC dc(const_cast<gui::TaskItemButton*>(button));
    dc.SetFont(button->GetFont());
    EXPECT_LE(dc.GetTextExtent(shown).x, button->GetClientSize().x) << button->task_key();
    EXPECT_LE(button->GetScreenRect().GetRight(), host.sidebar->GetScreenRect().GetRight()) << button->task_key();
    const bool long_name = button->task_key().starts_with("Оборудование");
    EXPECT_EQ(shown.EndsWith("..."), long_name) << button->task_key();
    // A name that fits must be shown whole, so the ellipsis cannot simply be added to each label.
    if (!long_name) {
      EXPECT_EQ(shown, button->GetLabelText());
    }
  }
}

TEST_F(SidebarTasksTest, ALayoutGivesNestedGroupsWithTheRestGathered) {
  UISidebarSettings layout;
  // The nesting is module, category, subgroup, then panel names. One subgroup deliberately lists a
  // panel that does not exist, and one existing panel of the first category is left out.
  layout.per_module = {{"calc",
                        {{"Редактировать", {{"Текст", {"Фильтр РМ"}}, {"Пустая", {"Нет такой"}}}},
                         {"Исходные данные", {{"Элементы", {"Контролируемые элементы"}}}}}}};
  USER.ui_sidebar = layout;
  SidebarHost host("calc", types());
  SidebarTasks& sidebar = *host.sidebar;
  // Stops the test on a mismatch, because the groups are indexed below.
  ASSERT_EQ(titles(sidebar.groups()),
            (Names{"Редактировать", "Исходные данные", "Результаты расчетов", "Прочее"}));
  // The subgroup whose single name is unknown disappears, and the unlisted panel goes into a
  // gathering subgroup at the end. The next category has its one panel listed, so it needs no such
  // subgroup.
  EXPECT_EQ(titles(subgroups(*sidebar.groups()[0])), (Names{"Текст", "Остальное"}));
  EXPECT_EQ(titles(subgroups(*sidebar.groups()[1])), (Names{"Элементы"}));
  // The order follows the layout: the filter now precedes the panel that came first without a
  // layout.
  EXPECT_EQ(button_keys(sidebar), (Names{"Фильтр РМ", "Изменение РМ", "Контролируемые элементы",
                                         "Расчёты в табличном виде"}));
  // The hidden variants are known to the menus though they have no buttons.
  EXPECT_EQ(sidebar.variants_of("Изменение РМ"),
            (Names{"Изменение РМ (в текстовом формате)", "Изменение РМ (в формате excel)"}));

  // A nested group hides all its subgroups at once and keeps their own state.
  SidebarGroup& edit = *sidebar.groups()[0];
  SidebarGroup& text = *subgroups(edit)[0];
  // One subgroup is closed before its parent is toggled twice. Afterwards it must still be closed
  // and its neighbour open, which shows that the parent hides its body without changing the
  // children.
  click_window(text.expand_button());
  EXPECT_FALSE(text.body_shown());
  EXPECT_EQ(gui::from_wx(text.expand_button()->GetLabel()), " → ");
  edit.toggle();
  EXPECT_FALSE(edit.body_shown());
  edit.toggle();
  EXPECT_EQ(gui::from_wx(edit.expand_button()->GetLabel()), " ↓ ");
  EXPECT_FALSE(text.body_shown());
  EXPECT_TRUE(subgroups(edit)[1]->body_shown());
}

TEST_F(SidebarTasksTest, TheMenusListOnlyTheVariantsTheModuleOffersAndAppend) {
  SidebarHost calc("calc", types());
  auto edit_menu = calc.sidebar->build_variants_menu("Изменение РМ");
  EXPECT_EQ(menu_labels(*edit_menu),
            (Names{"Изменение РМ (в текстовом формате)", "Изменение РМ (в формате excel)"}));
  auto filter_menu = calc.sidebar->build_variants_menu("Фильтр РМ");
  EXPECT_TRUE(menu_labels(*filter_menu).empty()) << "no text filter among the stand-ins";

  // Index 2 is the button of the controlled elements, which has no variants; clicking it appends
  // its card directly.
  calc.sidebar->on_item_clicked(*calc.sidebar->buttons()[2]);
  // SendEvent() runs the handler of a menu item without opening the menu. The second item is
  // chosen before the first, so the order of the cards proves that they follow the choices and not
  // the menu.
  edit_menu->SendEvent(edit_menu->GetMenuItems()[1]->GetId());
  edit_menu->SendEvent(edit_menu->GetMenuItems()[0]->GetId());
  EXPECT_EQ(calc.card_names(), (Names{"Контролируемые элементы", "Изменение РМ (в формате excel)",
                                      "Изменение РМ (в текстовом формате)"}));

  // The first host is still alive here. The new type has the "edit" mark alone, and the second
  // host is built from a fresh list that includes it.
  add("Фильтр РМ (в текстовом формате)", {"edit"}, {PanelCategory::modify});
  SidebarHost edit("edit", types());
  // The new variant gets no button of its own, and the types marked for "calc" alone are absent.
  EXPECT_EQ(button_keys(*edit.sidebar), (Names{"Изменение РМ", "Фильтр РМ"}));
  auto edit_only_text = edit.sidebar->build_variants_menu("Изменение РМ");
  // The same name gave two variants in the other module; the excel one lacks the "edit" mark and
  // drops out.
  EXPECT_EQ(menu_labels(*edit_only_text), (Names{"Изменение РМ (в текстовом формате)"}));
  auto filter_text = edit.sidebar->build_variants_menu("Фильтр РМ");
  EXPECT_EQ(menu_labels(*filter_text), (Names{"Фильтр РМ (в текстовом формате)"}));
  filter_text->SendEvent(filter_text->GetMenuItems()[0]->GetId());
  EXPECT_EQ(edit.card_names(), (Names{"Фильтр РМ (в текстовом формате)"}));
}

TEST_F(SidebarTasksTest, CollapsingNarrowsTo40AndExpandingRestores300WithTheGroupsAsTheyWere) {
  SidebarHost host("calc", types());
  SidebarTasks& sidebar = *host.sidebar;
  run_gui_for(std::chrono::milliseconds(50));
  EXPECT_EQ(sidebar.GetSize().x, SidebarTasks::WIDTH_EXPANDED);
  EXPECT_EQ(gui::from_wx(sidebar.toggle_button()->GetLabel()), " ← ");
  EXPECT_EQ(gui::from_wx(sidebar.toggle_button()->GetToolTipText()), "Свернуть / развернуть панель");
  // One group is closed before collapsing, so that the end of the test can tell kept states from a
  // reset to all open.
  sidebar.groups()[1]->toggle();

  click_window(sidebar.toggle_button());
  EXPECT_FALSE(sidebar.expanded());
  EXPECT_FALSE(sidebar.list()->IsShown());
  EXPECT_EQ(sidebar.GetSize().x, SidebarTasks::WIDTH_COLLAPSED);
  EXPECT_EQ(gui::from_wx(sidebar.toggle_button()->GetLabel()), " → ");
  // The frame is 800 wide: with the sidebar at 300 the area could have at most 500, so more than
  // 700 is possible only once the sidebar has shrunk to 40.
  EXPECT_GT(host.area->GetSize().x, 700) << "the task area takes the room";

  // Expands by a direct call instead of a click; the list, the full width and the state of both
  // groups must return.
  sidebar.on_toggle();
  EXPECT_TRUE(sidebar.list()->IsShown());
  EXPECT_EQ(sidebar.GetSize().x, SidebarTasks::WIDTH_EXPANDED);
  EXPECT_TRUE(sidebar.groups()[0]->body_shown());
  EXPECT_FALSE(sidebar.groups()[1]->body_shown());
}

}  // namespace
}  // namespace velto::test
