/*
 * Runs one row of the command editor and keeps its widgets, its state flags and the CommandData
 * record in step. An edit of the command goes through on_command_changed to update_blocks, which
 * chooses the visible blocks from the command word; an edit of another field goes through
 * on_field_changed. Both end in notify, which tells the owner, hands the current line to the dot
 * and then marks wrong fields in check_fields. Loading goes the other way: from_data raises
 * silenced_ while it fills the widgets, so that a half-filled row is not reported. Visibility
 * counts as data, because to_data leaves out hidden parameters and a hidden star unless the row is
 * a comment row.
 */
#include "presentation/wx/wx_mixin/panel_task/edit/command_row.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/text/case.h"
#include "core/text/sequence_match.h"
#include "core/text/strings.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cmd_selector.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_docs.h"
#include "presentation/wx/wx_mixin/panel_task/edit/command_validators.h"
#include "presentation/wx/wx_mixin/panel_task/edit/cond_popup.h"
#include "presentation/wx/wx_mixin/panel_task/edit/row_widgets.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Compares exactly, so the name must already be stripped and lower case, as command() returns it.
template <std::size_t N>
bool listed_in(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool known_command(const std::string& name) { return KNOWN_CMDS_LOWER().contains(name); }

// Strips on reading, so that a field holding nothing but spaces counts as empty both in the checks
// and in the stored record.
std::string command_field_text(const wxTextCtrl* field) { return std::string(text::strip(from_wx(field->GetValue()))); }

// ChangeValue sends no wxEVT_TEXT, unlike SetValue, so filling a field from code does not run
// on_field_changed.
void set_field_text(wxTextCtrl* field, const std::string& value) { field->ChangeValue(to_wx(value)); }

// An empty tip removes the old one, so that the message of an earlier check does not outlive the
// error.
void set_command_tip(wxWindow* window, const std::string& tip) {
  if (tip.empty())
    window->UnsetToolTip();
  else
    window->SetToolTip(to_wx(tip));
}

// Null means that the command has no entry, and update_blocks then falls back to the default
// hints. The pointer leads into the static table and stays valid.
const CmdHint* hint_of(std::string_view command) {
  for (const CmdHint& hint : CMD_HINTS)
    if (hint.command == command) return &hint;
  return nullptr;
}

}  // namespace

// The first column must be in the form command() returns. The right-hand hint is filled for the
// commands of SPLIT_PARAMS_CMDS, as the other registered ones hide that field. The hints also end
// up in the message for a missing value, see mark_field. The size is part of the type, so a new
// entry changes it here and in the header.
const std::array<CmdHint, 27> CMD_HINTS{{
    {"изменить", "выборка", "поле=значение; ..."},
    {"изменить ключ", "старый ключ", "новый ключ"},
    {"удалить", "ключ  /  таблица.поле=знач", ""},
    {"добавить", "таблица", "поле=; поле="},
    {"дублировать", "ключ", "новый ключ"},
    {"скрм", "выборка узлов", ""},
    {"дтн", "температура °C", ""},
    {"текст", "таблица: поля; ...", ""},
    {"схн", "na=...  (пусто = все)", ""},
    {"проверка схемы", "n  g  v", ""},
    {"исправление схемы", "n  g  v", ""},
    {"проверка напряжений", "выборка", ""},
    {"исправление напряжений", "выборка", ""},
    {"проверка генераторов", "выборка", ""},
    {"исправление генераторов", "выборка", ""},
    {"проверка ветвей", "выборка", ""},
    {"задать допустимые напряжения", "выборка", "umax; umin; umin_av; umax_av"},
    {"добавить выключатели", "key=ip,iq,np; ...", ""},
    {"преобразовать узел в шину", "ключ узла", "ny=ip,iq; ny=ip,iq"},
    {"добавить тег", "текст тега", ""},
    {"удалить тег", "текст тега", ""},
    {"настройки", "neb_p=0.5; it_max=200", ""},
    {"print", "ключ: поля  /  ...", ""},
    {"импорт", "папка: путь; таблица: node; тип:2; поле: pn", ""},
    {"сечение", "ns=; p_new=; method=", ""},
    {"анализ", "na=...   или   (пусто = все)", ""},
    {"эквивалент", "параметры", ""},
}};

// Covers the commands of MULTI_CMDS; an unregistered command also shows the star and gets
// DEFAULT_STAR_TOOLTIP.
const std::array<CmdTooltip, 3> MULTI_CMD_TOOLTIPS{{
    {"удалить", "Удалить узел с отходящими ветвями и генераторами (удалить*)"},
    {"изменить ключ", "Обновить ссылки в других таблицах (изменить ключ*)"},
    {"скрм", "Все узлы с СКРМ, в т.ч. без поля AutoBsh (скрм*)"},
}};

// The order of the add calls is the order of the blocks from left to right. The widgets are
// children of the panel and go with it. The new row has no command, so it starts with just the
// selector visible.
CommandRow::CommandRow(wxWindow* parent, std::function<void()> on_change)
    : on_change_(std::move(on_change)), row_bg_(UIHelper::get_color("INPUT_BACKGROUND")) {
  panel = new wxPanel(parent);
  panel->SetBackgroundColour(row_bg_);
  sizer_ = new wxBoxSizer(wxHORIZONTAL);
  // Proportion 0 keeps a block at its own width instead of stretching it with the row.
  const auto add = [this](wxWindow* window, int flags = 0, int border = 0) {
    sizer_->Add(window, 0, flags | wxALIGN_CENTER_VERTICAL, border);
  };

  dot = new StatusDot(panel);
  add(dot);
  cmd_sel = new CmdSelector(panel, [this] { on_command_changed(); }, [this](const std::string& line) { insert_example(line); });
  add(cmd_sel, wxLEFT | wxRIGHT, 4);
  star_multi = new StarToggle(panel);
  add(star_multi, wxRIGHT, 4);

  lbl_open_params = make_mark("[");
  add(lbl_open_params, wxLEFT, 2);
  tc_params_a = make_field(std::string(DEFAULT_HINT_A));
  add(tc_params_a);
  lbl_split = make_mark(" : ");
  add(lbl_split);
  tc_params_b = make_field(std::string(DEFAULT_HINT_B));
  add(tc_params_b);
  lbl_close_params = make_mark("]");
  add(lbl_close_params, wxRIGHT, 4);

  lbl_open_cond = make_mark("{");
  add(lbl_open_cond, wxLEFT, 2);
  tc_cond = make_field("условие");
  add(tc_cond);
  cond_arrow = make_mark("▾");
  cond_arrow->SetFont(UIFonts::small());
  cond_arrow->SetToolTip(to_wx("Выбрать готовое условие"));
  cond_arrow->SetCursor(wxCursor(wxCURSOR_HAND));
  add(cond_arrow);
  lbl_close_cond = make_mark("}");
  add(lbl_close_cond, wxRIGHT, 4);

  lbl_hash = make_mark("#");
  add(lbl_hash, wxLEFT, 2);
  tc_comment = make_field("комментарий");
  add(tc_comment, wxRIGHT, 6);

  btn_up = new IconBtn(panel, "↑", "Вверх", row_bg_);
  add(btn_up);
  btn_dn = new IconBtn(panel, "↓", "Вниз", row_bg_);
  add(btn_dn, wxRIGHT, 3);
  btn_dup = new IconBtn(panel, "⧉", "Дублировать", row_bg_);
  add(btn_dup);
  btn_help = new IconBtn(panel, "?", "Открыть документацию", row_bg_);
  add(btn_help);
  btn_del = new DelBtn(panel, row_bg_);
  add(btn_del, wxRIGHT, 4);
  panel->SetSizer(sizer_);

  // The list type is spelled out because the pointers have different classes and no common type
  // could be deduced. last_visibility_ is still unset here, so the first update_blocks applies its
  // result in full.
  for (wxWindow* hidden : std::initializer_list<wxWindow*>{
           dot, star_multi, lbl_open_params, tc_params_a, lbl_split, tc_params_b, lbl_close_params, lbl_open_cond,
           tc_cond, cond_arrow, lbl_close_cond, lbl_hash, tc_comment, btn_up, btn_dn, btn_dup, btn_help, btn_del})
    hidden->Hide();

  dot->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { toggle_disabled(); });
  star_multi->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { notify(); });
  for (wxTextCtrl* field : {tc_params_a, tc_params_b, tc_cond, tc_comment}) {
    field->Bind(wxEVT_TEXT, [this, field](wxCommandEvent&) { on_field_changed(field); });
    field->Bind(wxEVT_KEY_DOWN, [this, field](wxKeyEvent& event) {
      // Return moves the focus on and is not passed to the control; other keys must be skipped, or
      // typing would stop working.
      if (event.GetKeyCode() == WXK_RETURN) {
        focus_next(field);
        return;
      }
      event.Skip();
    });
  }
  cond_arrow->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { open_cond_popup(); });
  // Enter and leave events do not travel from a child window to its parent, so the row listens on
  // the panel, its children and their children. This must come after the last widget is created.
  bind_hover(panel);
  for (wxWindow* child : panel->GetChildren()) {
    bind_hover(child);
    for (wxWindow* grandchild : child->GetChildren()) bind_hover(grandchild);
  }
  update_arrow();
  panel->Layout();
}

// wxTE_PROCESS_ENTER lets the field receive Return instead of the default button of a dialog. The
// font and the hint are set before auto_size gives the field its first width.
wxTextCtrl* CommandRow::make_field(const std::string& hint) {
  auto* field = new wxTextCtrl(panel, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxBORDER_NONE | wxTE_PROCESS_ENTER);
  field->SetFont(UIFonts::body());
  field->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
  field->SetBackgroundColour(UIHelper::get_color("INPUT_BACKGROUND"));
  field->SetHint(to_wx(hint));
  field->SetMinSize(wxSize(MIN_FIELD_W, -1));
  auto_size(field);
  return field;
}

wxStaticText* CommandRow::make_mark(const std::string& mark) {
  auto* label = new wxStaticText(panel, wxID_ANY, to_wx(mark));
  label->SetFont(UIFonts::body());
  label->SetForegroundColour(UIHelper::get_color("TEXT_SECONDARY"));
  return label;
}

// Entering a window of the row means hovering at once, while leaving one needs the test in
// on_leave. Skipping the event lets the widget's own hover handling run too.
void CommandRow::bind_hover(wxWindow* window) {
  window->Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent& event) {
    set_hover(true);
    event.Skip();
  });
  window->Bind(wxEVT_LEAVE_WINDOW, &CommandRow::on_leave, this);
}

// Moving from one block to the next also sends a leave event. The pointer is therefore compared
// with the rectangle of the whole panel, otherwise the optional blocks would vanish and return at
// each border between widgets.
void CommandRow::on_leave(wxMouseEvent& event) {
  event.Skip();
  // destroy() sets panel to null, and a late leave event must not reach for it.
  if (panel == nullptr) return;
  if (!panel->GetScreenRect().Contains(wxGetMousePosition())) set_hover(false);
}

// The early return matters because crossing from child to child calls this again and again with
// the same value, and a change may lay out the row anew.
void CommandRow::set_hover(bool on) {
  if (hovering_ == on) return;
  hovering_ = on;
  update_actions();
  update_arrow();
  update_optional_blocks();
}

// The key for the table lookups. to_data reads the selector itself instead, so the record keeps
// the letter case the user typed.
std::string CommandRow::command() const { return text::to_lower(text::strip(cmd_sel->GetValue())); }

void CommandRow::show(wxWindow* window, bool flag) {
  if (window->IsShown() != flag) window->Show(flag);
}

// IsShown gives the window's own flag, whatever the state of its parents, so to_data still works
// while the editor as a whole is hidden.
bool CommandRow::shown(wxWindow* window) const { return window->IsShown(); }

// Derives the block set from the command word and the flags. A registered «изменить» gets both
// parameter fields and no star, a registered «расчет» gets none of the three, and an unregistered
// word on an enabled row gets them all, since nothing is known about its form. Showing the
// condition and the comment is left to update_optional_blocks.
void CommandRow::update_blocks() {
  const std::string cmd = command();
  const bool has = !cmd.empty();
  const bool listed = has && known_command(cmd);
  // A disabled row whose text is no registered command is read as a free comment. A kept line is
  // excluded because it has its own mode.
  const bool comment_row = has && disabled_ && !listed && !unparsed_;
  const bool text_only = comment_row || (has && unparsed_);
  const bool star = has && !text_only && (!listed || listed_in(MULTI_CMDS, cmd));
  const bool params = has && !text_only && (!listed || !listed_in(NO_PARAMS_CMDS, cmd));
  const bool right = params && (!listed || listed_in(SPLIT_PARAMS_CMDS, cmd));
  const Visibility visibility{has, star, params, right, text_only};
  comment_row_ = comment_row;
  // Most keystrokes leave the block set as it was and skip this part. A caller that needs it
  // applied regardless resets last_visibility_ first.
  if (visibility != last_visibility_) {
    last_visibility_ = visibility;
    has_command_ = has;
    // Without a command the dot is hidden and toggle_disabled does nothing, so a row left disabled
    // here could not be switched on again.
    if (!has && disabled_) {
      disabled_ = false;
      dot->set_disabled(false);
      apply_look();
    }
    show(dot, has);
    show(star_multi, star);
    // A hidden star is unchecked, so that it does not come back set when a later command shows it
    // again.
    if (!star && !text_only) star_multi->SetValue(false);
    for (wxWindow* part : {static_cast<wxWindow*>(lbl_open_params), static_cast<wxWindow*>(tc_params_a),
                           static_cast<wxWindow*>(lbl_close_params)})
      show(part, params);
    show(lbl_split, right);
    show(tc_params_b, right);
    // A comment row keeps its hidden texts, so that switching it on again loses nothing.
    if (!text_only) {
      // Going from «изменить» to «удалить» keeps the left text and drops the right one, which the
      // new command has no place for.
      if (!params) set_field_text(tc_params_a, {});
      if (!right) set_field_text(tc_params_b, {});
    }
    if (!has || text_only)
      for (wxWindow* part : {static_cast<wxWindow*>(lbl_open_cond), static_cast<wxWindow*>(tc_cond),
                             static_cast<wxWindow*>(cond_arrow), static_cast<wxWindow*>(lbl_close_cond),
                             static_cast<wxWindow*>(lbl_hash), static_cast<wxWindow*>(tc_comment)})
        show(part, false);
    for (IconBtn* button : {btn_up, btn_dn, btn_dup, static_cast<IconBtn*>(btn_del)}) show(button, has);
  }
  // Worked out on each call, because two commands with the same block set can differ in having a
  // documentation page.
  help_placed_ = has && !text_only && CMD_DOCS_URL(cmd).has_value();
  show(btn_help, help_placed_);
  update_actions();
  if (!text_only) {
    const CmdHint* hint = hint_of(cmd);
    tc_params_a->SetHint(to_wx(hint ? hint->hint_a : DEFAULT_HINT_A));
    tc_params_b->SetHint(to_wx(hint ? hint->hint_b : DEFAULT_HINT_B));
    auto_size(tc_params_a);
    auto_size(tc_params_b);
    if (star) {
      std::string_view tip = DEFAULT_STAR_TOOLTIP;
      for (const CmdTooltip& entry : MULTI_CMD_TOOLTIPS)
        if (entry.command == cmd) tip = entry.tooltip;
      star_multi->SetToolTip(to_wx(tip));
    }
  }
  // This is the ordinary tooltip of the selector. check_fields may replace it with an error text,
  // so it has to run after update_blocks, as it does in notify and from_data.
  const std::vector<std::string> examples = command_examples(std::string(text::strip(cmd_sel->GetValue())));
  if (examples.empty())
    cmd_sel->UnsetToolTip();
  else
    cmd_sel->SetToolTip(text::join(examples, "\n"));
  if (has && !text_only) update_optional_blocks();
  update_arrow();
  // from_data lays the row out once at its end, so the steps in between are skipped while it
  // loads.
  if (!silenced_) relayout();
}

// Reads has_command_ and help_placed_, so update_blocks calls it after both are set. The buttons
// were given their place in the row there; this part merely follows the pointer.
void CommandRow::update_actions() {
  for (IconBtn* button : {btn_up, btn_dn, btn_dup, static_cast<IconBtn*>(btn_del)})
    button->set_shown(has_command_ && hovering_);
  btn_help->set_shown(help_placed_ && hovering_);
}

// A filled condition or comment stays visible, an empty one appears under the pointer. With a
// condition, no comment and the pointer elsewhere, the braces and their field are shown while the
// arrow and the comment are not.
void CommandRow::update_optional_blocks() {
  // Comment rows and kept lines have these blocks hidden by update_blocks, and hovering must not
  // bring them back.
  if (!has_command_ || comment_row_ || unparsed_) return;
  const bool cond = hovering_ || !command_field_text(tc_cond).empty();
  const bool arrow = hovering_;
  const bool comment = hovering_ || !command_field_text(tc_comment).empty();
  const bool changed = shown(tc_cond) != cond || shown(cond_arrow) != arrow || shown(tc_comment) != comment;
  if (!changed) return;
  show(lbl_open_cond, cond);
  show(tc_cond, cond);
  show(lbl_close_cond, cond);
  show(cond_arrow, arrow);
  show(lbl_hash, comment);
  show(tc_comment, comment);
  if (!silenced_) {
    auto_size(tc_cond);
    auto_size(tc_comment);
    relayout();
  }
}

// In an empty row the selector is the one visible block, so its arrow stays on without hovering.
void CommandRow::update_arrow() { cmd_sel->set_arrow_shown(hovering_ || text::strip(cmd_sel->GetValue()).empty()); }

// Repaints the fields in the plain row colours and so wipes the error marks. check_fields has to
// follow, as it does in from_data and, through notify, in toggle_disabled; for a disabled row it
// leaves these colours alone.
void CommandRow::apply_look() {
  row_bg_ = UIHelper::get_color(disabled_ ? "PANEL_DEFAULT" : "INPUT_BACKGROUND");
  const wxColour text_colour = UIHelper::get_color(disabled_ ? "TEXT_SECONDARY" : "TEXT_PRIMARY");
  panel->SetBackgroundColour(row_bg_);
  cmd_sel->SetBackgroundColour(row_bg_);
  cmd_sel->set_text_colour(text_colour);
  for (wxTextCtrl* field : {tc_params_a, tc_params_b, tc_cond, tc_comment}) {
    field->SetBackgroundColour(row_bg_);
    field->SetForegroundColour(text_colour);
  }
  for (IconBtn* button : {btn_up, btn_dn, btn_dup, btn_help, static_cast<IconBtn*>(btn_del)}) button->update_bg(row_bg_);
  update_arrow();
  panel->Refresh();
}

void CommandRow::relayout() {
  if (panel != nullptr) panel->Layout();
}

// The flag is flipped before update_blocks, which derives the comment row from it: disabling an
// unregistered command hides its parts, enabling it shows them again with their texts.
void CommandRow::toggle_disabled() {
  if (!has_command_) return;
  disabled_ = !disabled_;
  apply_look();
  dot->set_disabled(disabled_);
  // For a registered command the block set comes out equal, so the reset is what makes
  // update_blocks go through the blocks again.
  last_visibility_.reset();
  update_blocks();
  notify();
}

// silenced_ holds back the owner's callback, not the dot or the checks. The lines after the
// callback still use the widgets, so the callback must leave the row alive.
void CommandRow::notify() {
  if (!silenced_ && on_change_) on_change_();
  const std::optional<CommandData> record = to_data();
  dot->schedule(record ? record->to_line_active() : std::string());
  check_fields();
}

// A missing required value wins over the validator's message. An empty first field of «добавить»
// turns to the error colour and says «Укажите таблица», taken from its hint. With neither problem,
// the normal colour returns and the tooltip goes.
void CommandRow::mark_field(wxTextCtrl* field, bool required, const std::optional<std::string>& message) {
  const bool empty = command_field_text(field).empty();
  const bool missing = required && empty;
  field->SetBackgroundColour(missing || message ? CLR_FIELD_ERROR : UIHelper::get_color("INPUT_BACKGROUND"));
  field->Refresh();
  if (missing) {
    const std::string hint = from_wx(field->GetHint());
    set_command_tip(field, hint.empty() ? std::string("Обязательное поле") : "Укажите " + hint);
  } else {
    set_command_tip(field, message.value_or(std::string()));
  }
}

// Handles the row by its mode: a kept line shows the recogniser's message on the selector, a
// disabled or empty row is not checked, and an active row has its command and its visible fields
// checked.
void CommandRow::check_fields() {
  cmd_sel->set_error(false);
  if (has_command_ && unparsed_) {
    cmd_sel->set_error(true);
    cmd_sel->SetToolTip(unparsed_error_);
    return;
  }
  if (!has_command_ || disabled_) {
    for (wxTextCtrl* field : {tc_params_a, tc_params_b, tc_cond}) field->UnsetToolTip();
    return;
  }
  const std::string cmd = command();
  // The fields are still checked after this. The validators have no entry for an unknown name, so
  // there an empty parameter is what gets marked.
  if (!known_command(cmd)) {
    cmd_sel->set_error(true);
    const std::vector<std::string> names(KNOWN_CMDS_LOWER().begin(), KNOWN_CMDS_LOWER().end());
    if (const auto closest = text::closest_match(cmd, names, 0.6))
      cmd_sel->SetToolTip("Неизвестная команда «" + cmd + "».\nВозможно: «" + *closest + "»?");
    else
      cmd_sel->SetToolTip("Неизвестная команда «" + cmd + "»");
  }
  if (shown(tc_params_a))
    mark_field(tc_params_a, !listed_in(OPTIONAL_PARAMS_A_CMDS, cmd), validate_params_a(cmd, command_field_text(tc_params_a)));
  // The right field is required whenever it is shown, even where the left one may stay empty, as
  // with «задать допустимые напряжения».
  if (shown(tc_params_b)) mark_field(tc_params_b, true, validate_params_b(cmd, command_field_text(tc_params_b)));
  if (shown(tc_cond) && !comment_row_) {
    const std::string condition = command_field_text(tc_cond);
    mark_field(tc_cond, false, condition.empty() ? std::nullopt : validate_condition(condition));
  }
}

// In a kept line the selector holds the whole line, so each edit tries to parse it again. Once it
// parses, from_data spreads it over the blocks, and notify follows because from_data does not tell
// the owner. An emptied line turns the row back into an ordinary one.
void CommandRow::on_command_changed() {
  if (unparsed_) {
    const std::string line(text::strip(cmd_sel->GetValue()));
    if (line.empty()) {
      unparsed_ = false;
      unparsed_error_.clear();
    } else if (const std::optional<CommandData> record = from_stored_line(line)) {
      if (!record->is_unparsed) {
        from_data(*record);
        notify();
        return;
      }
      unparsed_error_ = record->error;
    }
    last_visibility_.reset();
  }
  update_blocks();
  if (!silenced_) relayout();
  notify();
}

// The new width is laid out before notify, which calls out to the owner.
void CommandRow::on_field_changed(wxTextCtrl* field) {
  if (silenced_) return;
  auto_size(field);
  relayout();
  notify();
}

// The chain is left part, right part, condition, comment. The focus stays where it is when the
// next field is hidden, or after the comment.
void CommandRow::focus_next(wxTextCtrl* from) {
  wxTextCtrl* target = nullptr;
  if (from == tc_params_a) target = tc_params_b;
  if (from == tc_params_b) target = tc_cond;
  if (from == tc_cond) target = tc_comment;
  if (target != nullptr && shown(target)) target->SetFocus();
}

// The optional blocks are updated after the text is set: the pointer may have left the row for the
// pop-up, and then the filled field is the sole reason to keep the block visible.
void CommandRow::choose_condition(const std::string& condition) {
  silenced_ = true;
  set_field_text(tc_cond, condition);
  silenced_ = false;
  auto_size(tc_cond);
  update_optional_blocks();
  relayout();
  notify();
}

// Replaces the whole row, its disabled state included. A line that from_line gives no record for
// leaves the row unchanged.
void CommandRow::insert_example(const std::string& line) {
  if (const std::optional<CommandData> record = from_line(line)) {
    from_data(*record);
    notify();
  }
}

CondPopup* CommandRow::open_cond_popup() {
  if (COND_EXAMPLES().empty()) return nullptr;
  // The pop-up can outlive the row's window. The weak reference turns null when the panel is
  // destroyed, and the callback then does not touch the row.
  wxWeakRef<wxPanel> alive(panel);
  auto* popup = new CondPopup(cond_arrow, [this, alive](const std::string& condition) {
    if (alive) choose_condition(condition);
  });
  popup->place_below(cond_arrow);
  popup->Popup();
  return popup;
}

// An empty command gives no record, whatever the other fields hold. A kept line gives back its
// full text and message without reading the hidden fields.
std::optional<CommandData> CommandRow::to_data() const {
  const std::string name(text::strip(cmd_sel->GetValue()));
  if (name.empty()) return std::nullopt;
  CommandData record;
  record.name_fun = name;
  if (unparsed_) {
    record.is_unparsed = true;
    record.error = unparsed_error_;
    return record;
  }
  const std::string a = command_field_text(tc_params_a);
  const std::string b = command_field_text(tc_params_b);
  // A comment row keeps its hidden parts; an empty left part is stored as ":" and the right part.
  const bool left = shown(tc_params_a) || comment_row_;
  const bool right = shown(tc_params_b) || comment_row_;
  // Left «k» with right «x=1» gives «k:x=1», an empty left gives «:x=1», and an empty right gives
  // «k» without a colon. from_data splits at the first colon and so restores these parts.
  if (left && right && !b.empty())
    record.params = a + ":" + b;
  else if (left)
    record.params = a;
  record.multi = (shown(star_multi) || comment_row_) && star_multi->GetValue();
  record.condition = command_field_text(tc_cond);
  record.comment = command_field_text(tc_comment);
  record.disabled = disabled_;
  // With nothing but the name filled, the text is a free comment and not a disabled command with
  // parts.
  record.is_raw_comment =
      comment_row_ && record.params.empty() && !record.multi && record.condition.empty() && record.comment.empty();
  return record;
}

// The flags are set before update_blocks, which reads them, and the fields are filled after it,
// since it decides which are shown and clears those the command lacks. The owner is not told; a
// caller that wants that calls notify.
void CommandRow::from_data(const CommandData& record) {
  silenced_ = true;
  disabled_ = record.disabled;
  unparsed_ = record.is_unparsed;
  unparsed_error_ = record.error;
  cmd_sel->SetValue(record.name_fun);
  last_visibility_.reset();
  update_blocks();
  if (shown(star_multi)) star_multi->SetValue(record.multi);
  if (shown(tc_params_a)) {
    if (shown(tc_params_b)) {
      // Just the first colon splits: «a:b:c» gives «a» and «b:c». Without a colon the whole text
      // goes to the left field.
      const std::size_t colon = record.params.find(':');
      set_field_text(tc_params_a, std::string(text::strip(std::string_view(record.params).substr(0, colon))));
      set_field_text(tc_params_b, colon == std::string::npos
                                      ? std::string()
                                      : std::string(text::strip(std::string_view(record.params).substr(colon + 1))));
    } else {
      // A command with one field keeps its colons in the text, as the parts of such parameters
      // belong together.
      set_field_text(tc_params_a, record.params);
    }
    auto_size(tc_params_a);
    auto_size(tc_params_b);
  }
  if (has_command_ && !unparsed_) {
    set_field_text(tc_cond, record.condition);
    set_field_text(tc_comment, record.comment);
    auto_size(tc_cond);
    auto_size(tc_comment);
  }
  silenced_ = false;
  update_optional_blocks();
  relayout();
  // apply_look comes before check_fields, or it would paint over the error marks. disabled_ is
  // used and not record.disabled, because update_blocks clears the flag for an empty command.
  apply_look();
  dot->set_disabled(disabled_);
  dot->schedule(record.to_line_active());
  check_fields();
}

bool CommandRow::is_empty() const { return text::strip(cmd_sel->GetValue()).empty(); }

// The dot is reset while its window still exists. The other widget pointers keep their values
// although the windows go with the panel, so the row must not be used afterwards.
void CommandRow::destroy() {
  if (dot != nullptr) dot->reset();
  if (panel != nullptr) panel->Destroy();
  panel = nullptr;
}

}  // namespace velto::gui
