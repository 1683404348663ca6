/*
 * Runs one filter row, from its widgets to its stored line. An edit passes through
 * update_blocks(), which decides what is visible, then check(), which marks errors, and changed(),
 * which tells the owner. The row is either ordinary, with condition and comment in separate
 * fields, or kept (raw_), with the whole line in the condition field. Loading through from_data()
 * or from_line() does not call the owner. While suppress_ is set, text handlers, layout and the
 * owner's callback are held back.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/filter_row.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "core/text/strings.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_validators.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cond_popup.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int NEW_CONDITION_W = 200;

}  // namespace

// --- FilterDot

FilterDot::FilterDot(wxWindow* parent) : RowDot(parent) {}

// An invalid condition and a commented-out row share the "OFF" colour, so look_ is what tells the
// two states apart.
void FilterDot::show_checked(const std::string& condition) {
  if (const auto message = validate_condition(condition)) {
    look_ = Look::invalid;
    show(UIHelper::get_color("OFF"), *message);
  } else {
    look_ = Look::valid;
    show(CLR_DOT_OK, "Нажмите для комментирования строки");
  }
}

void FilterDot::show_disabled() {
  look_ = Look::disabled;
  show(UIHelper::get_color("OFF"), "Строка закомментирована.\nНажмите для активации.");
}

// --- FilterRow

FilterRow::FilterRow(wxWindow* parent, std::function<void()> on_change) : on_change_(std::move(on_change)) {
  const wxColour row_bg = UIHelper::get_color("INPUT_BACKGROUND");
  panel = new wxPanel(parent);
  panel->SetBackgroundColour(row_bg);
  sizer_ = new wxBoxSizer(wxHORIZONTAL);
  const auto add = [this](wxWindow* window, int flags = 0, int border = 0) {
    sizer_->Add(window, 0, flags | wxALIGN_CENTER_VERTICAL, border);
  };
  dot = new FilterDot(panel);
  add(dot);
  lbl_open = make_row_mark(panel, "{");
  add(lbl_open, wxLEFT, 2);
  tc_cond = make_row_field(panel, "условие");
  tc_cond->SetMinSize(wxSize(NEW_CONDITION_W, -1));
  add(tc_cond);
  arrow = make_row_mark(panel, "▾");
  arrow->SetFont(UIFonts::small());
  arrow->SetToolTip(to_wx("Выбрать готовое условие"));
  arrow->SetCursor(wxCursor(wxCURSOR_HAND));
  add(arrow);
  lbl_close = make_row_mark(panel, "}");
  add(lbl_close, wxRIGHT, 4);
  lbl_hash = make_row_mark(panel, "#");
  add(lbl_hash, wxLEFT, 2);
  tc_comment = make_row_field(panel, "комментарий");
  add(tc_comment, wxRIGHT, 6);
  btn_up = new IconBtn(panel, "↑", "Вверх", row_bg);
  add(btn_up);
  btn_dn = new IconBtn(panel, "↓", "Вниз", row_bg);
  add(btn_dn, wxRIGHT, 3);
  btn_dup = new IconBtn(panel, "⧉", "Дублировать", row_bg);
  add(btn_dup);
  btn_del = new DelBtn(panel, row_bg);
  add(btn_del, wxRIGHT, 4);
  panel->SetSizer(sizer_);

  dot->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { toggle_disabled(); });
  tc_cond->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { on_condition_text(); });
  tc_comment->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (suppress_) return;
    auto_size(tc_comment);
    check();
    changed();
  });
  tc_cond->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // Enter is not skipped, so the text control never handles it; it only moves the focus to the
    // comment when that is visible.
    if (event.GetKeyCode() != WXK_RETURN) return event.Skip();
    if (tc_comment->IsShown()) tc_comment->SetFocus();
  });
  tc_comment->Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_RETURN) event.Skip();
  });
  arrow->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { open_popup(); });
  bind_hover(panel);
  // The children need the handlers too, because moving from the panel onto a child sends the panel
  // a leave event. This loop must run after all the widgets are created.
  for (wxWindow* child : panel->GetChildren()) bind_hover(child);
  update_blocks();
}

void FilterRow::bind_hover(wxWindow* window) {
  window->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
    set_hover(true);
    event.Skip();
  });
  window->Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
    event.Skip();
    // Leaving one widget for another inside the row keeps the hover on; only a pointer outside the
    // panel's rectangle ends it.
    if (panel != nullptr && !panel->GetScreenRect().Contains(wxGetMousePosition())) set_hover(false);
  });
}

void FilterRow::set_hover(bool on) {
  if (hover_ == on) return;
  hover_ = on;
  update_blocks();
}

void FilterRow::on_condition_text() {
  if (suppress_) return;
  if (raw_) {
    // A kept line is read again on every edit: once it reads as a row it becomes one.
    if (const auto line = read_filter_line(from_wx(tc_cond->GetValue())); line && line->data) {
      // from_data() splits the line into the two fields but does not notify the owner, so
      // changed() has to be called here.
      from_data(*line->data);
      changed();
      return;
    }
    // A kept row that has been emptied goes on as an ordinary empty row.
    if (field_text(tc_cond).empty()) raw_ = false;
  }
  auto_size(tc_cond);
  update_blocks();
  check();
  changed();
}

void FilterRow::update_blocks() {
  const bool has = !field_text(tc_cond).empty();
  if (has_condition_ != has || !has) {
    // An empty row cannot stay commented out. The "|| !has" above also covers from_data() with a
    // blank condition on a row that was already empty, where has_condition_ does not change.
    if (!has && disabled_) {
      disabled_ = false;
      dot->set_disabled(false);
      apply_look();
    }
    has_condition_ = has;
  }
  show_if_changed(dot, has && !raw_);
  for (IconBtn* button : {btn_up, btn_dn, btn_dup, static_cast<IconBtn*>(btn_del)}) {
    show_if_changed(button, has);
    // Whether a button takes part in the row depends on the condition alone; the hover state goes
    // separately to set_shown().
    button->set_shown(has && hover_);
  }
  show_if_changed(lbl_open, !raw_);
  show_if_changed(lbl_close, !raw_);
  // With a condition present, an empty comment field appears only under the pointer, while a
  // filled one stays visible.
  const bool comment = !raw_ && has && (hover_ || !field_text(tc_comment).empty());
  show_if_changed(lbl_hash, comment);
  show_if_changed(tc_comment, comment);
  // An empty row offers the ready-made conditions at once, a filled one only under the pointer,
  // and a kept row not at all.
  show_if_changed(arrow, !raw_ && (!has || hover_));
  if (!suppress_) relayout();
}

// This overwrites the error background of the condition field, so callers run check() afterwards
// to put it back.
void FilterRow::apply_look() {
  const wxColour bg = UIHelper::get_color(disabled_ ? "PANEL_DEFAULT" : "INPUT_BACKGROUND");
  const wxColour fg = UIHelper::get_color(disabled_ || raw_ ? "TEXT_SECONDARY" : "TEXT_PRIMARY");
  panel->SetBackgroundColour(bg);
  for (wxTextCtrl* field : {tc_cond, tc_comment}) {
    field->SetBackgroundColour(bg);
    field->SetForegroundColour(fg);
  }
  for (IconBtn* button : {btn_up, btn_dn, btn_dup, static_cast<IconBtn*>(btn_del)}) button->update_bg(bg);
  panel->Refresh();
}

void FilterRow::check() {
  const std::string condition = field_text(tc_cond);
  std::optional<std::string> message;
  // Commented-out and kept rows are not validated. In an ordinary row, clearing the condition
  // hides the comment but keeps its text, so a leftover "winter" makes the empty condition an
  // error.
  if (!disabled_ && !raw_) {
    if (!condition.empty())
      message = validate_condition(condition);
    else if (!field_text(tc_comment).empty())
      message = "Укажите условие фильтрации";
  }
  const wxColour normal = UIHelper::get_color(disabled_ ? "PANEL_DEFAULT" : "INPUT_BACKGROUND");
  tc_cond->SetBackgroundColour(message ? CLR_FIELD_ERROR : normal);
  set_tip(tc_cond, message.value_or(std::string()));
  tc_cond->Refresh();
  // The field is marked at once, while the dot gets the condition through schedule(). A kept row
  // hides its dot and has nothing to schedule.
  if (!raw_) dot->schedule(condition);
}

void FilterRow::changed() {
  if (!suppress_ && on_change_) on_change_();
}

void FilterRow::relayout() {
  if (panel != nullptr) panel->Layout();
}

void FilterRow::toggle_disabled() {
  // has_condition_ is the value left by the last update_blocks(), so that call must follow each
  // change of the condition text.
  if (!has_condition_ || raw_) return;
  disabled_ = !disabled_;
  apply_look();
  dot->set_disabled(disabled_);
  check();
  changed();
}

void FilterRow::choose(const CondExample& example) {
  suppress_ = true;
  if (raw_) {
    raw_ = false;
    apply_look();
  }
  tc_cond->ChangeValue(to_wx(example.condition));
  // An example without a comment leaves the one already typed in place. The disabled state is not
  // touched either.
  if (!example.comment.empty()) tc_comment->ChangeValue(to_wx(example.comment));
  suppress_ = false;
  auto_size(tc_cond);
  auto_size(tc_comment);
  update_blocks();
  check();
  changed();
}

FilterCondPopup* FilterRow::open_popup() {
  if (FILTER_COND_EXAMPLES().empty()) return nullptr;
  // The popup's callback holds a plain pointer to the row. The weak reference becomes null when
  // the panel is destroyed, so a later choice does not reach the row.
  wxWeakRef<wxPanel> alive(panel);
  auto* popup = new FilterCondPopup(arrow, [this, alive](const CondExample& example) {
    if (alive) choose(example);
  });
  popup->place_below(arrow);
  popup->Popup();
  return popup;
}

std::optional<FilterData> FilterRow::to_data() const {
  if (raw_) return std::nullopt;
  const std::string condition = field_text(tc_cond);
  if (condition.empty()) return std::nullopt;
  return FilterData{condition, field_text(tc_comment), disabled_};
}

std::optional<std::string> FilterRow::to_line() const {
  // The kept line comes from the field, so edits made to it are included; to_data() gives nothing
  // for such a row.
  if (raw_) {
    const std::string line = field_text(tc_cond);
    return line.empty() ? std::nullopt : std::optional<std::string>(line);
  }
  if (const auto record = to_data()) return record->to_line();
  return std::nullopt;
}

void FilterRow::from_data(const FilterData& record) {
  suppress_ = true;
  raw_ = false;
  disabled_ = record.disabled;
  tc_cond->ChangeValue(to_wx(record.condition));
  tc_comment->ChangeValue(to_wx(record.comment));
  auto_size(tc_cond);
  auto_size(tc_comment);
  suppress_ = false;
  // This may clear disabled_ when the condition is blank, so the look and the dot are set after
  // it, from the final value.
  update_blocks();
  apply_look();
  dot->set_disabled(disabled_);
  check();
}

void FilterRow::from_line(const FilterLine& line) {
  if (line.data) return from_data(*line.data);
  suppress_ = true;
  raw_ = true;
  // A leading "#" of a kept line, as in "# note", is part of its text and does not count as the
  // disabled state.
  disabled_ = false;
  tc_cond->ChangeValue(to_wx(line.raw));
  auto_size(tc_cond);
  suppress_ = false;
  update_blocks();
  apply_look();
  check();
}

bool FilterRow::is_empty() const { return field_text(tc_cond).empty(); }

void FilterRow::destroy() {
  // The dot is a child of the panel and is destroyed with it, so it must be reset first. The null
  // panel then stops relayout() and the leave handler from using it.
  if (dot != nullptr) dot->reset();
  if (panel != nullptr) panel->Destroy();
  panel = nullptr;
}

}  // namespace velto::gui
