// The card's frame: header row, content area, placing in the workspace, collapse and on/off.

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include <algorithm>

#include "application/task/keys_task_panel.h"
#include "presentation/wx/commands/help_commands.h"
#include "presentation/wx/help/panel_docs_urls.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/manager_panels.h"
#include "presentation/wx/wx_mixin/panel_task/panel_task.h"
#include "presentation/wx/wx_mixin/panel_task/path_list/path_list_panel.h"
#include "presentation/wx/wx_mixin/panel_task/workspace_host.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int HEADER_ITEM_BORDER = 3;
// Used twice: build_contents puts it round the content area, and shape() adds it on both sides, so
// 6 here means 12 more in width and in height. Both places must keep using the same value, or
// unbuilt cards get a different size from built ones.
constexpr int CONTENT_MARGIN = 6;
constexpr int CARD_MARGIN = 6;

// The row receives the bordered frame, while the caller gets the button inside it to bind handlers
// to. The cast relies on create_flat_button making a ThemedButton. A null tooltip leaves the
// button without one.
ThemedButton* header_button(wxWindow* parent, wxSizer* row, const wxString& label, const wxSize& size,
                            const char* tooltip) {
  auto [inner, frame] = UIHelper::create_bordered_widget(
      parent, [&](wxWindow* frame_parent) { return UIHelper::create_flat_button(frame_parent, label, size); });
  auto* button = static_cast<ThemedButton*>(inner);
  button->SetBackgroundColour(UIHelper::get_color("BUTTON_SECONDARY"));
  button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  if (tooltip != nullptr) button->SetToolTip(to_wx(tooltip));
  row->Add(frame, 0, wxALIGN_CENTER_VERTICAL | wxALL, HEADER_ITEM_BORDER);
  return button;
}

// Runs `work` on the card from the event loop, after the click handler has returned: the card's
// windows may go, and a button must not be destroyed inside its own handler.
void after_handler(PanelTask& card, void (ManagerPanels::*operation)(PanelTask&)) {
  if (card.app == nullptr) return;
  ManagerPanels* manager = card.app->manager_tasks();
  if (manager == nullptr || manager->root_panel == nullptr) return;
  PanelTask* target = &card;
  // Queued on the manager's root panel rather than on the card's own window, so the call does not
  // depend on a window that the operation may remove.
  manager->root_panel->CallAfter([manager, target, operation] {
    // Two clicks can queue two calls, and the first may already have removed the card; the
    // operation runs only while the manager still holds it.
    if (manager->contains(*target)) (manager->*operation)(*target);
  });
}

}  // namespace

// Needs `panel` to exist, since it is the parent of each control made here. Each control is also
// entered in `widgets` under its key, which is how other code finds it, and the finished row is
// kept in header_row_ for shape() to measure.
void PanelTask::build_header(wxSizer* card_sizer) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Collapsing has no control of its own, so this key is stored with a null window. Loops over
  // `widgets` must therefore test for null, as build_contents does.
  widgets.emplace_back(enum_name(KeysTaskPanel::VISIBILITY_PANEL), nullptr);

  title_ = UIHelper::create_styled_static_text(panel, to_wx(display_name()), UIFonts::body_heading());
  title_->SetToolTip(to_wx(TITLE_TOOLTIP));
  title_->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
    clic_panel_visibility();
    event.Skip();
  });
  _bind_drag_events(title_);
  row->Add(title_, 0, wxALIGN_CENTER_VERTICAL | wxALL, BORDER_ONE_ROW);

  auto [note_widget, note_frame] = UIHelper::create_bordered_widget(
      panel,
      [](wxWindow* parent) {
        auto* note = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 22), wxBORDER_NONE);
        note->SetFont(UIFonts::body_heading());
        note->SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
        note->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
        note->SetMargins(6);
        note->SetToolTip(to_wx("Пояснение к заданию."));
        return note;
      },
      1, "BORDER_LIGHT", 1, wxALL | wxEXPAND);
  note_frame->SetMinSize(wxSize(-1, 24));
  widgets.emplace_back(enum_name(KeysTaskPanel::EXPLANATION_PANEL), note_widget);
  // Proportion 1 gives the explanation field all the spare width of the row, which keeps the
  // buttons together at the right end.
  row->Add(note_frame, 1, wxALIGN_CENTER_VERTICAL | wxALL, HEADER_ITEM_BORDER);

  disable_button_ = header_button(panel, row, "Вкл.", wxSize(40, 22), nullptr);
  // Called directly, without after_handler, because switching the card on or off does not itself
  // destroy the button being clicked.
  disable_button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { clic_panel_disable(); });
  widgets.emplace_back(enum_name(KeysTaskPanel::DISABLE_PANEL), disable_button_);

  ThemedButton* help = header_button(panel, row, "?", wxSize(22, 22), "Справка: открыть раздел документации на сайте.");
  help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The mark is read at the click, not when the header is built; a card without a host passes an
    // empty mark.
    const std::string mark = app != nullptr ? app->mark() : std::string();
    open_docs_page(docs_url_for_panel(display_name(), mark));
  });
  widgets.emplace_back(HELP_PANEL, help);

  ThemedButton* duplicate = header_button(panel, row, to_wx("⧉"), wxSize(24, 22), "Дублировать панель.");
  duplicate->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { after_handler(*this, &ManagerPanels::duplicate_panel); });
  widgets.emplace_back(enum_name(KeysTaskPanel::DUPLICATE_PANEL), duplicate);

  ThemedButton* remove = header_button(panel, row, to_wx("×"), wxSize(24, 22), "Удалить панель.");
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { after_handler(*this, &ManagerPanels::delete_panel); });
  widgets.emplace_back(enum_name(KeysTaskPanel::DELETE_PANEL), remove);

  card_sizer->Add(row, 0, wxEXPAND);
  header_row_ = row;
}

void PanelTask::add(wxSizer* sizer, wxWindow* target_panel, int position) {
  place_window(sizer, target_panel, position);
  build_contents();
}

// Puts an empty window of the right size in the workspace and leaves the controls for later.
// `shape` holds what shape() measures on a built card. It must be stored before
// size_unbuilt_window, which reads its sizes from unbuilt_shape_, and the stored values are put in
// order and coerced here because no fields exist yet to do it.
void PanelTask::add_unbuilt(wxSizer* sizer, wxWindow* target_panel, int position, const CardShape& shape) {
  place_window(sizer, target_panel, position);
  unbuilt_shape_ = shape;
  order_values_like(shape.key_order);
  coerce_unfit_values(shape.fits);
  size_unbuilt_window();
  // Tab may land on the empty window of a card out of sight: the card is made and the focus goes on
  // into it.
  panel->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    if (built_ || panel == nullptr) return;
    panel->CallAfter([this] {
      // Tested a second time because the card may have been built or destroyed between the focus
      // event and this queued call.
      if (built_ || self_destroy || panel == nullptr) return;
      build_contents();
      panel->NavigateIn();
    });
  });
}

void PanelTask::place_window(wxSizer* sizer, wxWindow* target_panel, int position) {
  panel = new wxPanel(target_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
  panel->SetBackgroundColour(UIHelper::get_color(is_result_panel() ? "PANEL_TASK_OPTION" : "PANEL_TASK"));
  // A card position is one less than its sizer slot, so slot 0 is never used for an insert. With 4
  // items in the sizer, position 2 becomes slot 3 and is inserted before the last item, while
  // position 3 becomes slot 4 and is appended, as is a negative position.
  const int item = position < 0 ? -1 : position + 1;
  if (item < 0 || item >= static_cast<int>(sizer->GetItemCount())) {
    sizer->Add(panel, 0, wxEXPAND | wxALL, CARD_MARGIN);
  } else {
    sizer->Insert(static_cast<std::size_t>(item), panel, 0, wxEXPAND | wxALL, CARD_MARGIN);
  }
}

void PanelTask::size_unbuilt_window() {
  // Once the card is built its sizer decides the size, so the estimate must not overwrite it.
  if (built_ || panel == nullptr) return;
  const bool folded = collapsed();
  panel->SetMinSize(wxSize(folded ? unbuilt_shape_.collapsed_width : unbuilt_shape_.expanded_width,
                           folded ? unbuilt_shape_.collapsed_height : unbuilt_shape_.expanded_height));
}

void PanelTask::build_contents() {
  if (built_ || panel == nullptr) return;
  // Set before any control is made, so a call that comes back here while the card is being filled
  // returns at once instead of building a second set.
  built_ = true;
  const bool result = is_result_panel();
  // Drops the fixed size given to the unbuilt window; otherwise it would remain as a floor and a
  // collapsed card could not shrink to its header.
  panel->SetMinSize(wxDefaultSize);
  auto* card_sizer = new wxBoxSizer(wxVERTICAL);
  build_header(card_sizer);
  panel_task = new wxPanel(panel, wxID_ANY);
  panel_task->SetBackgroundColour(UIHelper::get_color(result ? "PANEL_TASK2_OPTION" : "PANEL_TASK2"));
  auto* content_sizer = new wxBoxSizer(wxVERTICAL);
  panel_task->SetSizer(content_sizer);
  card_sizer->Add(panel_task, 1, wxEXPAND | wxALL, CONTENT_MARGIN);
  panel->SetSizer(card_sizer);

  // The steps after this one work on the fields it creates, so they cannot move above it. Border
  // colours are restored after the theme passes have gone over the content, and user edits are
  // bound last but one so that events handled while filling do not count as edits.
  fill(content_sizer, panel_task);

  for (const auto& [key, field] : widgets)
    if (field != nullptr && !is_header_key(key)) UIHelper::apply_dark_theme(field);
  UIHelper::apply_dark_theme_to_children(panel_task);
  restore_border_colours();
  register_live_validation();
  bind_user_edits();
  update_fields();
}

// Measures a built card so that others can be placed unbuilt with add_unbuilt. An unbuilt card has
// nothing to measure and returns a default CardShape.
CardShape PanelTask::shape() const {
  CardShape shape;
  if (!built_ || header_row_ == nullptr || panel_task == nullptr) return shape;
  const wxSize header = header_row_->CalcMin();
  const wxSize content = panel_task->GetEffectiveMinSize();
  shape.collapsed_width = header.x;
  shape.collapsed_height = header.y;
  // With a 300 by 28 header and 280 by 100 content, the expanded width is max(300, 280 + 12) = 300
  // and the height is 28 + 100 + 12 = 140. Collapsed, the card is just the header, 300 by 28.
  shape.expanded_width = std::max(header.x, content.x + 2 * CONTENT_MARGIN);
  shape.expanded_height = header.y + content.y + 2 * CONTENT_MARGIN;
  shape.fits = field_fits(fields_without_header());
  shape.key_order = value.keys();
  shape.rule_texts = rule_texts();
  return shape;
}

// Every edit of a stored value changes the task; collapsing does not (it is no field).
void PanelTask::bind_user_edits() {
  // Command events climb from a control to its parents, so one binding on `panel` covers the
  // header's explanation field as well as the content. This works only while the handlers on the
  // fields themselves call Skip.
  const auto edited = [this](wxCommandEvent& event) {
    notify_user_edit();
    event.Skip();
  };
  const auto bind_all = [&](const auto&... types) { (panel->Bind(types, edited), ...); };
  bind_all(wxEVT_TEXT, wxEVT_CHECKBOX, wxEVT_SPINCTRL, wxEVT_COMBOBOX, wxEVT_CHOICE, wxEVT_RADIOBOX,
           wxEVT_RADIOBUTTON, wxEVT_LISTBOX, wxEVT_FILEPICKER_CHANGED, wxEVT_DIRPICKER_CHANGED,
           EVT_PATH_LIST_CHANGED);
}

void PanelTask::destroy() {
  // Set before anything is torn down, because handlers and queued calls that still run test it
  // before touching the card.
  self_destroy = true;
  forget_drag_windows();
  // Destroying the card's window takes its child windows with it, so the pointers below are only
  // cleared, not destroyed one by one.
  if (panel != nullptr) panel->Destroy();
  panel = nullptr;
  panel_task = nullptr;
  title_ = nullptr;
  header_row_ = nullptr;
  built_ = false;
  disable_button_ = nullptr;
  widget_with_menu_paste_text = nullptr;
  rule_borders_.clear();
  forget_factory_widgets();
  widgets.clear();
  app = nullptr;
}

void PanelTask::update_panel_visibility() {
  // Acts on an unbuilt card only, whereas the Show below needs panel_task, which exists only in a
  // built one. Each kind of card is thus served by one half of the method.
  size_unbuilt_window();
  if (panel_task == nullptr) return;
  panel_task->Show(!collapsed());
}

void PanelTask::update_panel_disable() {
  // An unbuilt card has no button yet; its on/off state then lives in `value` alone.
  if (disable_button_ == nullptr) return;
  const bool off = disabled();
  disable_button_->SetLabel(to_wx(off ? " Откл. " : " Вкл. "));
  disable_button_->SetBackgroundColour(UIHelper::get_color(off ? "OFF" : "BUTTON_SECONDARY"));
  disable_button_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  disable_button_->Refresh();
}

void PanelTask::clic_panel_visibility() {
  if (self_destroy || panel_task == nullptr) return;
  // Stored before the update, which asks collapsed() again for the new state.
  value.set(enum_name(KeysTaskPanel::VISIBILITY_PANEL), !collapsed());
  update_panel_visibility();
  relayout_after_look_change();
}

void PanelTask::clic_panel_disable() {
  if (self_destroy) return;
  value.set(enum_name(KeysTaskPanel::DISABLE_PANEL), !disabled());
  update_panel_disable();
  if (app != nullptr) app->layout_window();
  // Reported by hand because a button click is not among the events that bind_user_edits listens
  // to.
  notify_user_edit();
}

}  // namespace velto::gui
