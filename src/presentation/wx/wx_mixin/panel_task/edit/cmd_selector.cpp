/*
 * Combines a text field with a drop-down that offers command names and examples. The selector
 * opens a new pop-up on each arrow press; a search narrows the left list, and the highlighted name
 * fills the right one. A confirmed name returns through choose() and a clicked example through
 * insert_example(), which call the callbacks given to the selector. The rows of the left list and
 * filtered_ must stay in the same order, because a row number is used directly as an index into
 * that vector.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/cmd_selector.h"

#include <wx/dcclient.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "core/text/case.h"
#include "core/text/strings.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

constexpr int COMMANDS_W = 190;
constexpr int EXAMPLES_W = 400;
constexpr int SELECTOR_ROW_H = 22;
// Caps the height of the command list: 10 names give 10 * 22 = 220 pixels, while 30 names stop at
// 22 * 22 = 484 and the list scrolls.
constexpr int SELECTOR_ROWS_MAX = 22;
constexpr int SEARCH_H = 30;
// The two placeholders are shown as ordinary list rows, so choose_example() compares against them
// to keep them from being inserted as a command.
constexpr const char* NO_EXAMPLES = "(нет примеров)";
constexpr const char* NO_MATCHES = "(нет совпадений)";

wxArrayString to_items(const std::vector<std::string>& lines) {
  wxArrayString items;
  for (const std::string& line : lines) items.Add(to_wx(line));
  return items;
}

}  // namespace

// --- CmdSelector

CmdSelector::CmdSelector(wxWindow* parent, std::function<void()> on_change,
                         std::function<void(const std::string&)> on_example_insert)
    : wxPanel(parent),
      on_change_(std::move(on_change)),
      on_example_insert_(std::move(on_example_insert)),
      background_(UIHelper::get_color("INPUT_BACKGROUND")) {
  // on_paint() fills the whole client area itself, so the system need not erase the background
  // first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The base version is called by name because the override in this class uses field_ and arrow_,
  // which are still null here.
  wxPanel::SetBackgroundColour(background_);
  field_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTE_PROCESS_ENTER);
  field_->SetHint(to_wx("команда..."));
  field_->SetFont(UIFonts::body());
  field_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  field_->SetBackgroundColour(background_);
  arrow_ = new wxStaticText(this, wxID_ANY, to_wx("▾"));
  arrow_->SetFont(UIFonts::small());
  arrow_->SetForegroundColour(UIHelper::get_color("TEXT_SECONDARY"));
  arrow_->SetCursor(wxCursor(wxCURSOR_HAND));
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->Add(field_, 1, wxLEFT | wxALIGN_CENTER_VERTICAL, 6);
  sizer->Add(arrow_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
  SetSizer(sizer);
  auto_size(field_);
  Bind(wxEVT_PAINT, &CmdSelector::on_paint, this);
  // Edits inside a row report nothing to the card: the editor reads its rows when asked.
  field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Set while SetValue() replaces the text, so that only edits by the user resize the field here
    // and reach on_change_.
    if (silenced_) return;
    auto_size(field_);
    Layout();
    if (on_change_) on_change_();
  });
  arrow_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { open_popup(); });
}

std::string CmdSelector::GetValue() const { return from_wx(field_->GetValue()); }

void CmdSelector::SetValue(const std::string& text) {
  silenced_ = true;
  // ChangeValue(), unlike the text control's SetValue(), sends no text event, so the sizing and
  // layout done by the event handler are repeated below.
  field_->ChangeValue(to_wx(text));
  silenced_ = false;
  auto_size(field_);
  Layout();
  Refresh();
}

bool CmdSelector::SetBackgroundColour(const wxColour& colour) {
  background_ = colour;
  wxPanel::SetBackgroundColour(colour);
  // The error colour wins over the new background; the colour is still stored in background_, and
  // set_error(false) restores it.
  field_->SetBackgroundColour(error_ ? CLR_FIELD_ERROR : colour);
  if (!arrow_shown_) arrow_->SetForegroundColour(colour);
  Refresh();
  return true;
}

void CmdSelector::SetToolTip(const std::string& text) { field_->SetToolTip(to_wx(text)); }

void CmdSelector::UnsetToolTip() { field_->UnsetToolTip(); }

void CmdSelector::set_error(bool flag) {
  error_ = flag;
  field_->SetBackgroundColour(flag ? CLR_FIELD_ERROR : background_);
  field_->Refresh();
  Refresh();
}

// Hides the arrow by painting it in the colour behind it. The control keeps its width, so the text
// field does not shift when the arrow comes and goes.
void CmdSelector::set_arrow_shown(bool flag) {
  arrow_shown_ = flag;
  arrow_->SetForegroundColour(flag ? UIHelper::get_color("TEXT_SECONDARY") : (error_ ? CLR_FIELD_ERROR : background_));
  arrow_->Refresh();
}

void CmdSelector::set_text_colour(const wxColour& colour) {
  field_->SetForegroundColour(colour);
  field_->Refresh();
}

// SetValue() is silent, so the change is reported by hand, once, after the new text is in place.
void CmdSelector::choose(const std::string& name) {
  SetValue(name);
  if (on_change_) on_change_();
}

void CmdSelector::insert_example(const std::string& line) {
  if (on_example_insert_) on_example_insert_(line);
}

CmdPopup* CmdSelector::open_popup() {
  auto* popup = new CmdPopup(this);
  // The position is set before the pop-up is shown, so it does not appear elsewhere first and then
  // jump.
  popup->place_below(this);
  popup->Popup();
  return popup;
}

void CmdSelector::on_paint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  // One rectangle draws both parts: the brush fills it and the pen gives the border, and both
  // switch colour in the error state.
  dc.SetBrush(wxBrush(error_ ? CLR_FIELD_ERROR : background_));
  dc.SetPen(wxPen(UIHelper::get_color(error_ ? "OFF" : "BORDER_LIGHT")));
  dc.DrawRectangle(0, 0, size.GetWidth(), size.GetHeight());
}

// --- CmdPopup

CmdPopup::CmdPopup(CmdSelector* selector) : TopPopup(selector), selector_(selector), filtered_(ALL_CMD_NAMES()) {
  // filtered_ starts as the complete list, so the height is fixed for all names and does not
  // shrink when a search leaves fewer.
  const int list_h = std::min<int>(static_cast<int>(filtered_.size()), SELECTOR_ROWS_MAX) * SELECTOR_ROW_H;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  search_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(-1, SEARCH_H - 8),
                           wxBORDER_NONE | wxTE_PROCESS_ENTER);
  search_->SetFont(UIFonts::body());
  search_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  search_->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  search_->SetHint(to_wx("Поиск команды..."));
  sizer->Add(search_, 0, wxEXPAND | wxALL, 4);
  sizer->Add(new wxStaticLine(this), 0, wxEXPAND);
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  commands_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(COMMANDS_W, list_h), to_items(filtered_),
                            wxLB_SINGLE | wxBORDER_NONE);
  commands_->SetFont(UIFonts::body());
  commands_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  commands_->SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
  lists->Add(commands_, 0, wxEXPAND);
  lists->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0, wxEXPAND);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* header = new wxStaticText(this, wxID_ANY, to_wx("  Примеры  (двойной клик — вставить)"));
  header->SetFont(UIFonts::small());
  header->SetForegroundColour(UIHelper::get_color("TEXT_SECONDARY"));
  column->Add(header, 0, wxTOP, 3);
  // The header takes its height from the examples column, so both columns end level; the max()
  // below keeps at least one row for the examples.
  const int header_h = header->GetBestSize().GetHeight() + 3;
  examples_ = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(EXAMPLES_W, std::max(list_h - header_h, SELECTOR_ROW_H)),
                            wxArrayString(), wxLB_SINGLE | wxBORDER_NONE | wxLB_HSCROLL);
  examples_->SetFont(UIFonts::small());
  examples_->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  examples_->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  column->Add(examples_, 1, wxEXPAND);
  lists->Add(column, 1, wxEXPAND);
  sizer->Add(lists, 1, wxEXPAND);
  SetSizer(sizer);
  // The extra pixels leave room for separators and margins: the width is 190 + 400 + 4 = 594, and
  // a full list gives a height of 484 + 30 + 12 = 526.
  SetSize(wxSize(COMMANDS_W + EXAMPLES_W + 4, list_h + SEARCH_H + 12));

  const std::string current = selector->GetValue();
  const auto found = std::find(filtered_.begin(), filtered_.end(), current);
  // Only an exact match is preselected. With partly typed text nothing is highlighted, and
  // confirm() does nothing until a row is chosen.
  if (found != filtered_.end()) select(static_cast<int>(found - filtered_.begin()));

  search_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { apply_search(); });
  search_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    // The arrow keys move the highlight while the focus stays in the search field. Handled keys
    // are not skipped, so the field does not also move its caret; other keys must be skipped or
    // typing would stop working.
    switch (event.GetKeyCode()) {
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER: confirm(); return;
      case WXK_DOWN: move_selection(1); return;
      case WXK_UP: move_selection(-1); return;
      default: event.Skip();
    }
  });
  search_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { confirm(); });
  commands_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    if (ready_ && commands_->GetSelection() != wxNOT_FOUND)
      load_examples(filtered_[static_cast<std::size_t>(commands_->GetSelection())]);
  });
  commands_->Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
    hover(commands_->HitTest(event.GetPosition()));
    event.Skip();
  });
  commands_->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
    const int index = commands_->HitTest(event.GetPosition());
    // The event is passed on before confirm(), which closes the pop-up.
    event.Skip();
    if (index == wxNOT_FOUND) return;
    select(index);
    confirm();
  });
  commands_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
      confirm();
    else
      event.Skip();
  });
  const auto example_click = [this](wxMouseEvent& event) {
    const int index = examples_->HitTest(event.GetPosition());
    event.Skip();
    if (index != wxNOT_FOUND) choose_example(index);
  };
  // A double click produces both events. If the first has already closed the pop-up, the
  // dismissed() check in choose_example() stops a second insertion.
  examples_->Bind(wxEVT_LEFT_UP, example_click);
  examples_->Bind(wxEVT_LEFT_DCLICK, example_click);
  ready_ = true;
}

void CmdPopup::Popup() {
  TopPopup::Popup();
  // Focus is set from the event loop, after the pop-up has been shown; it may have been closed by
  // then, hence the check.
  CallAfter([this] {
    if (!dismissed()) search_->SetFocus();
  });
}

void CmdPopup::apply_search() {
  const std::string query = text::to_lower(text::strip(from_wx(search_->GetValue())));
  filtered_.clear();
  for (const std::string& name : ALL_CMD_NAMES())
    if (query.empty() || name.find(query) != std::string::npos) filtered_.push_back(name);
  // Set() replaces the rows and drops the selection, so the first match is selected again below.
  // With no match the selection stays empty and confirm() has nothing to take.
  commands_->Set(to_items(filtered_));
  if (!filtered_.empty())
    select(0);
  else
    examples_->Set(to_items({NO_MATCHES}));
  // Row numbers now stand for other commands. Without the reset, pointing at the same row number
  // as before would be ignored by hover().
  hovered_.reset();
}

// Setting the selection from code sends no list event, so the examples are loaded here. The index
// must be a valid position in filtered_.
void CmdPopup::select(int index) {
  commands_->SetSelection(index);
  load_examples(filtered_[static_cast<std::size_t>(index)]);
}

void CmdPopup::load_examples(const std::string& name) {
  std::vector<std::string> lines = command_examples(name);
  if (lines.empty()) lines.push_back(NO_EXAMPLES);
  examples_->Set(to_items(lines));
}

void CmdPopup::hover(int index) {
  // Pointer motion arrives many times over one row; the comparison with hovered_ avoids reloading
  // the examples each time and resetting their scroll position.
  if (index == wxNOT_FOUND || index >= static_cast<int>(filtered_.size()) || hovered_ == index) return;
  hovered_ = index;
  select(index);
}

void CmdPopup::move_selection(int step) {
  if (filtered_.empty()) return;
  const int current = commands_->GetSelection();
  const int last = static_cast<int>(filtered_.size()) - 1;
  // The ends do not wrap: with 5 rows, a step down from row 4 stays at 4. With no selection either
  // direction starts at row 0.
  const int next = current == wxNOT_FOUND ? 0 : std::clamp(current + step, 0, last);
  select(next);
}

void CmdPopup::confirm() {
  if (dismissed()) return;
  const int index = commands_->GetSelection();
  if (index == wxNOT_FOUND || index >= static_cast<int>(filtered_.size())) return;
  // The name and the selector pointer are copied out before Dismiss(), so nothing is read from the
  // pop-up after it closes. The weak reference gives null if the selector was destroyed meanwhile.
  const std::string name = filtered_[static_cast<std::size_t>(index)];
  CmdSelector* selector = selector_.get();
  Dismiss();
  if (selector != nullptr) selector->choose(name);
}

void CmdPopup::choose_example(int index) {
  if (dismissed() || index < 0 || index >= static_cast<int>(examples_->GetCount())) return;
  const std::string line = from_wx(examples_->GetString(static_cast<unsigned>(index)));
  // A placeholder row leaves the pop-up open, since the return comes before Dismiss().
  if (line == NO_EXAMPLES || line == NO_MATCHES) return;
  CmdSelector* selector = selector_.get();
  Dismiss();
  if (selector != nullptr) selector->insert_example(line);
}

}  // namespace velto::gui
