/*
 * Offers the panels of a module as buttons and turns clicks, menu choices and drags into calls to
 * the panel manager. The constructor builds a header and a scrolling list, then fills the list
 * with groups and records the panel types by name for the "..." menus. Buttons report back through
 * the on_item_ methods: a click appends, a drag moves an insertion bar, and a drop inserts at the
 * index under the pointer. The bar and last_index_ are set and cleared together, so a drag step
 * that changes nothing costs no new layout.
 */
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_tasks.h"

#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "core/log/log.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/style/ui_spacing.h"
#include "presentation/wx/wx_mixin/panel_task/drop_indicator.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/drop_index.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/sidebar_group.h"
#include "presentation/wx/wx_mixin/panel_task/sidebar/task_item_button.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& sidebar_tasks_logger() {
  static const auto instance = log::get("velto.presentation.wx.sidebar_tasks");
  return instance;
}

constexpr const char* ROW_UNREADABLE = "Не удалось вычислить позицию вставки панели.";

// Panels without a button of their own; the first three are reached through a "..." menu.
bool hidden_variant(std::string_view name) {
  // Compared with the names the manager lists panels under. A panel left out of the buttons this
  // way still enters panel_classes_, which is where the menus find it.
  static constexpr std::string_view hidden[] = {
      enum_value(NamePanelCommon::EDIT_TXT), enum_value(NamePanelCommon::EDIT_EXCEL),
      enum_value(NamePanelCommon::FILTER_FILES), enum_value(NamePanelOther::CREATE_GUI_NX),
      enum_value(NamePanelOther::CONVERT_GRAPH_JSON_TO_RASTR)};
  return std::find(std::begin(hidden), std::end(hidden), name) != std::end(hidden);
}

// The string views own nothing, so they must refer to text that lives as long as the static list
// in more_menus.
struct MoreMenu {
  std::string_view panel;
  const char* tooltip;
  std::vector<std::string_view> variants;
};

const std::vector<MoreMenu>& more_menus() {
  static const std::vector<MoreMenu> menus{
      {enum_value(NamePanelCommon::EDIT_TXT_INTERACTIVE), "Изменение РМ: выбор формата",
       {enum_value(NamePanelCommon::EDIT_TXT), enum_value(NamePanelCommon::EDIT_EXCEL)}},
      {enum_value(NamePanelCommon::FILTER_FILES_INTERACTIVE), "Фильтр РМ: выбор формата",
       {enum_value(NamePanelCommon::FILTER_FILES)}},
  };
  return menus;
}

// The pointer stays valid because the list is constant and static; null means that the panel gets
// a plain button.
const MoreMenu* more_menu_of(std::string_view panel) {
  for (const MoreMenu& menu : more_menus())
    if (menu.panel == panel) return &menu;
  return nullptr;
}

}  // namespace

SidebarTasks::SidebarTasks(wxWindow* parent, ManagerPanels& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "sidebar"), manager_(manager) {
  SetBackgroundColour(UIHelper::get_color("PANEL_SECONDARY"));
  SetSizer(new wxBoxSizer(wxVERTICAL));
  // Needs the sizer set just above, and goes before the list so that the header lies on top.
  build_header();
  list_ = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, "sidebar_list");
  // A horizontal rate of 0 leaves only vertical scrolling.
  list_->SetScrollRate(0, SCROLL_STEP);
  list_->SetBackgroundColour(UIHelper::get_color("PANEL_SECONDARY"));
  list_->SetSizer(new wxBoxSizer(wxVERTICAL));
  GetSizer()->Add(list_, 1, wxEXPAND);
  build_groups();
  SetMinSize(wxSize(WIDTH_EXPANDED, -1));
  // Comes after the groups are in, since the scroll range is computed from their size.
  list_->FitInside();
}

void SidebarTasks::build_header() {
  auto* header = new wxPanel(this, wxID_ANY);
  header->SetBackgroundColour(UIHelper::get_color("PANEL_TASK"));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  // The button takes the label and the handler, while its frame is what goes into the sizer.
  auto [button, frame] = UIHelper::create_bordered_widget(header, [](wxWindow* owner) {
    return UIHelper::create_flat_button(owner, "←");
  });
  toggle_button_ = static_cast<ThemedButton*>(button);
  toggle_button_->SetLabel(to_wx(LABEL_EXPANDED));
  toggle_button_->SetToolTip(to_wx(TOGGLE_TOOLTIP));
  toggle_button_->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  toggle_button_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  toggle_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_toggle(); });
  sizer->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, UISpacing::SM);
  sizer->Add(UIHelper::create_styled_static_text(header, to_wx(TITLE), UIFonts::body_heading()), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, UISpacing::SM);
  header->SetSizer(sizer);
  GetSizer()->Add(header, 0, wxEXPAND);
}

void SidebarTasks::build_groups() {
  wxSizer* sizer = list_->GetSizer();
  // The two-level layout of categories and subgroups is preferred; when it is empty, the panels
  // are grouped by category alone, one plain group each.
  const SidebarGrouping layout = manager_.get_panels_grouped_for_sidebar();
  if (!layout.empty()) {
    // Takes in every listed name, the ones without buttons included, because variants_of looks
    // them up here. On a repeated name emplace keeps the first type. Only pointers are stored, so
    // the types must outlive the sidebar.
    for (const auto& [category, subgroups] : layout)
      for (const auto& [subgroup, panels] : subgroups)
        for (const auto& [name, type] : panels) panel_classes_.emplace(name, type);
    for (const auto& [category, subgroups] : layout) {
      // A category whose subgroups are all empty gets no header.
      const bool any = std::any_of(subgroups.begin(), subgroups.end(), [](const auto& s) { return !s.second.empty(); });
      if (!any) continue;
      auto* nested = new SidebarGroup(list_, list_, category);
      for (const auto& [subgroup, panels] : subgroups) {
        if (panels.empty()) continue;
        // The subgroup sits in the body of the nested group but is given the same scrolling list,
        // so that its toggle can lay out every level up to the list.
        auto* plain = new SidebarGroup(nested->body(), list_, subgroup);
        fill_plain_group(*plain, panels);
        nested->body_sizer()->Add(plain, 0, wxEXPAND | wxLEFT | wxRIGHT, UISpacing::XS);
      }
      sizer->Add(nested, 0, wxEXPAND | wxALL, UISpacing::SM);
      // Only top-level groups are kept here; subgroups are reached through their parent's body.
      groups_.push_back(nested);
    }
    return;
  }
  const CategoryGrouping by_category = manager_.get_panels_grouped_by_categories();
  for (const auto& [category, panels] : by_category)
    for (const auto& [name, type] : panels) panel_classes_.emplace(name, type);
  for (const auto& [category, panels] : by_category) {
    if (panels.empty()) continue;
    auto* plain = new SidebarGroup(list_, list_, category);
    fill_plain_group(*plain, panels);
    sizer->Add(plain, 0, wxEXPAND | wxALL, UISpacing::SM);
    groups_.push_back(plain);
  }
}

void SidebarTasks::fill_plain_group(SidebarGroup& group,
                                    const std::vector<std::pair<std::string, const PanelType*>>& panels) {
  for (const auto& [name, type] : panels) {
    // A name may come without a type; it is passed over before the type is dereferenced below.
    if (type == nullptr || hidden_variant(name)) continue;
    if (const MoreMenu* menu = more_menu_of(name)) {
      add_more_row(group, name, *type, menu->tooltip);
      continue;
    }
    auto* button = new TaskItemButton(group.body(), *this, name, *type);
    buttons_.push_back(button);
    group.body_sizer()->Add(button, 0, wxEXPAND | wxALL, UISpacing::XS);
  }
}

// Puts a panel button and a "..." button side by side. The row is only a sizer, so both are
// children of the group's body and vanish with it when the group is folded.
void SidebarTasks::add_more_row(SidebarGroup& group, const std::string& name, const PanelType& type,
                                const char* tooltip) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto* button = new TaskItemButton(group.body(), *this, name, type);
  buttons_.push_back(button);
  row->Add(button, 1, wxEXPAND);
  auto* more = new ThemedButton(group.body(), wxID_ANY, "...", wxDefaultPosition,
                                wxSize(MORE_BUTTON_SIZE, MORE_BUTTON_SIZE));
  more->SetFont(UIFonts::body());
  more->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  more->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  more->SetToolTip(to_wx(tooltip));
  // The name is captured by copy because the handler runs long after this call. The menu is built
  // afresh for each click and must live until PopupMenu returns, which happens once the menu is
  // closed.
  more->Bind(wxEVT_BUTTON, [this, name, more](wxCommandEvent&) {
    const std::unique_ptr<wxMenu> menu = build_variants_menu(name);
    more->PopupMenu(menu.get());
  });
  row->Add(more, 0, wxLEFT, UISpacing::XS);
  group.body_sizer()->Add(row, 0, wxEXPAND | wxALL, UISpacing::XS);
  more_buttons_[name] = more;
}

// Keeps only the variants present in panel_classes_; the result is empty for a panel without a
// menu and for a module that offers none of its variants.
std::vector<std::string> SidebarTasks::variants_of(std::string_view task_key) const {
  std::vector<std::string> offered;
  if (const MoreMenu* menu = more_menu_of(task_key))
    for (const std::string_view variant : menu->variants)
      if (panel_classes_.count(std::string(variant)) != 0) offered.emplace_back(variant);
  return offered;
}

std::unique_ptr<wxMenu> SidebarTasks::build_variants_menu(std::string_view task_key) {
  auto menu = std::make_unique<wxMenu>();
  for (const std::string& variant : variants_of(task_key)) {
    // Cannot throw, since variants_of returns only names that are keys of this map.
    const PanelType* type = panel_classes_.at(variant);
    wxMenuItem* item = menu->Append(wxID_ANY, to_wx(variant));
    // Each entry has its own generated id, so its handler fires for that entry alone and carries
    // the type to append.
    menu->Bind(wxEVT_MENU, [this, type](wxCommandEvent&) { append(*type); }, item->GetId());
  }
  return menu;
}

// Clicks and menu choices have no drop position, hence -1 in place of an index.
void SidebarTasks::append(const PanelType& type) { manager_.insert_task_by_class(type, -1); }

// Folds the sidebar to a strip by hiding the list and lowering the minimum width from 300 to 40.
// The header stays visible, so the button can bring the list back.
void SidebarTasks::on_toggle() {
  wxWindow* parent = GetParent();
  wxWindowUpdateLocker frozen(parent != nullptr ? parent : this);
  expanded_ = !expanded_;
  list_->Show(expanded_);
  toggle_button_->SetLabel(to_wx(expanded_ ? LABEL_EXPANDED : LABEL_COLLAPSED));
  SetMinSize(wxSize(expanded_ ? WIDTH_EXPANDED : WIDTH_COLLAPSED, -1));
  Layout();
  // The width is shared out by the parent, so its own layout has to run for the neighbours to take
  // or give up the space.
  if (parent != nullptr) parent->Layout();
}

void SidebarTasks::on_item_clicked(TaskItemButton& button) { append(button.task_class()); }

void SidebarTasks::on_item_dragging(TaskItemButton&, const wxPoint& screen) {
  const std::optional<int> index = _get_drop_index_in_workspace(screen);
  // Motion events come in quick succession; the bar is rebuilt only when the index changes. Two
  // unset values are equal too, so moving about outside the task area does nothing.
  if (index == last_index_) return;
  remove_bar();
  if (index) show_bar(*index);
}

void SidebarTasks::on_item_dropped(TaskItemButton& button, const wxPoint& screen) {
  // Read before the bar is removed, so the drop is judged by the layout the user sees. The card is
  // inserted only after the bar is gone.
  const std::optional<int> index = _get_drop_index_in_workspace(screen);
  remove_bar();
  // A drop outside the task area has no index and adds nothing.
  if (index) manager_.insert_task_by_class(button.task_class(), *index);
}

void SidebarTasks::on_drag_cancelled() { remove_bar(); }

// Gathers screen rectangles, the same coordinates the buttons report, and leaves the decision to
// drop_index_in_workspace.
std::optional<int> SidebarTasks::_get_drop_index_in_workspace(const wxPoint& screen) const {
  DropGeometry geometry;
  if (manager_.root_panel != nullptr) geometry.workspace = manager_.root_panel->GetScreenRect();
  if (wxWindow* source = manager_.host().source_border_panel()) {
    geometry.source = source->GetScreenRect();
  } else {
    VLOG_DEBUG(sidebar_tasks_logger(), ROW_UNREADABLE);
  }
  for (const auto& card : manager_.tasks) {
    if (card->self_destroy || card->panel == nullptr) {
      VLOG_DEBUG(sidebar_tasks_logger(), ROW_UNREADABLE);
      // The unset entry keeps the indices in step with manager_.tasks: with the second of three
      // cards unreadable, a point between the middles of the first and third still gives 2, not 1.
      geometry.cards.emplace_back();
      continue;
    }
    geometry.cards.emplace_back(card->panel->GetScreenRect());
  }
  return drop_index_in_workspace(screen, geometry);
}

void SidebarTasks::show_bar(int index) {
  drop_bar_ = insert_drop_indicator(manager_, index);
  // Without a bar last_index_ stays unset, so the next drag step over the same place tries again.
  if (drop_bar_ != nullptr) last_index_ = index;
}

// Clears the state before handing over the old pointer, so drop_bar_ never refers to a bar being
// removed. It also runs when no bar is shown, and then passes null.
void SidebarTasks::remove_bar() {
  wxWindow* bar = drop_bar_;
  drop_bar_ = nullptr;
  last_index_.reset();
  remove_drop_indicator(manager_, bar);
}

}  // namespace velto::gui
