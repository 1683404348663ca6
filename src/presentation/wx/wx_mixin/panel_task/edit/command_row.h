/*
 * Declares the row and the command lists that steer it: three of them decide which blocks a
 * registered command shows, and OPTIONAL_PARAMS_A_CMDS whether its first field may stay empty. An
 * owner creates the row under a parent window, loads it with from_data, reads it with to_data when
 * on_change fires and ends it with destroy(). The flags behind the accessors follow the widgets
 * through update_blocks, so a widget changed from outside needs that call.
 */
#pragma once
// One line of the command editor: a strip of blocks (dot, command, star, parameters, condition,
// comment, actions) that shows one command line in its parts, checks its fields while the user
// types and converts itself to and from a CommandData record. Not a widget: it owns `panel`.

#include <wx/colour.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "presentation/wx/wx_mixin/panel_task/edit/command_line.h"

// Pointers need no complete types, so the wx headers stay out of the files that include this one;
// wxColour is held by value and needs its header.
class wxBoxSizer;
class wxMouseEvent;
class wxPanel;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

namespace velto::gui {

class CmdSelector;
class CondPopup;
class DelBtn;
class IconBtn;
class StarToggle;
class StatusDot;

// The lists are compared with the lower-case command and apply to registered commands; an
// unregistered one gets the star and both fields.
inline constexpr std::array<std::string_view, 3> MULTI_CMDS{"скрм", "удалить", "изменить ключ"};
// Both spellings of one word are listed because the comparison does not treat «е» and «ё» as
// equal.
inline constexpr std::array<std::string_view, 4> NO_PARAMS_CMDS{"выход", "расчет", "расчёт", "снять отметку"};
// For a command outside this list an empty first field is marked as an error.
inline constexpr std::array<std::string_view, 10> OPTIONAL_PARAMS_A_CMDS{
    "дтн", "схн", "скрм", "анализ", "проверка ветвей", "проверка напряжений", "проверка генераторов",
    "исправление напряжений", "исправление генераторов", "задать допустимые напряжения"};
inline constexpr std::array<std::string_view, 6> SPLIT_PARAMS_CMDS{
    "добавить", "изменить", "дублировать", "изменить ключ", "преобразовать узел в шину", "задать допустимые напряжения"};
inline constexpr std::string_view DEFAULT_HINT_A = "выборка";
inline constexpr std::string_view DEFAULT_HINT_B = "значение";
inline constexpr std::string_view DEFAULT_STAR_TOOLTIP = "Расширенный режим команды (*)";

// The views do not own their text, so entries must be built from literals or other static strings.
struct CmdHint {
  std::string_view command;
  std::string_view hint_a;
  std::string_view hint_b;
};
extern const std::array<CmdHint, 27> CMD_HINTS;

struct CmdTooltip {
  std::string_view command;
  std::string_view tooltip;
};
extern const std::array<CmdTooltip, 3> MULTI_CMD_TOOLTIPS;

// There is no destructor that removes the panel, so the owner calls destroy(). The event handlers
// hold the row's address, so the object must live as long as its panel.
class CommandRow {
 public:
  // An empty on_change is allowed; notify tests it before the call.
  CommandRow(wxWindow* parent, std::function<void()> on_change);
  CommandRow(const CommandRow&) = delete;
  CommandRow& operator=(const CommandRow&) = delete;

  std::optional<CommandData> to_data() const;
  // Does not call on_change.
  void from_data(const CommandData& record);
  bool is_empty() const;
  void update_blocks();
  void destroy();

  bool disabled() const { return disabled_; }
  bool hovering() const { return hovering_; }
  bool comment_row() const { return comment_row_; }
  bool unparsed() const { return unparsed_; }
  // A click on the dot.
  void toggle_disabled();
  // The pointer over the row or gone from it.
  void set_hover(bool on);
  // The ready condition chosen in the pop-up.
  void choose_condition(const std::string& condition);
  // An example line chosen in the command pop-up.
  void insert_example(const std::string& line);
  // Null when there are no ready conditions to offer.
  CondPopup* open_cond_popup();

  // Null after destroy().
  wxPanel* panel = nullptr;
  StatusDot* dot = nullptr;
  CmdSelector* cmd_sel = nullptr;
  StarToggle* star_multi = nullptr;
  wxStaticText* lbl_open_params = nullptr;
  wxTextCtrl* tc_params_a = nullptr;
  wxStaticText* lbl_split = nullptr;
  wxTextCtrl* tc_params_b = nullptr;
  wxStaticText* lbl_close_params = nullptr;
  wxStaticText* lbl_open_cond = nullptr;
  wxTextCtrl* tc_cond = nullptr;
  wxStaticText* cond_arrow = nullptr;
  wxStaticText* lbl_close_cond = nullptr;
  wxStaticText* lbl_hash = nullptr;
  wxTextCtrl* tc_comment = nullptr;
  IconBtn* btn_up = nullptr;
  IconBtn* btn_dn = nullptr;
  IconBtn* btn_dup = nullptr;
  IconBtn* btn_help = nullptr;
  DelBtn* btn_del = nullptr;

 private:
  using Visibility = std::tuple<bool, bool, bool, bool, bool>;

  void bind_hover(wxWindow* window);
  void on_leave(wxMouseEvent& event);
  bool shown(wxWindow* window) const;
  void update_optional_blocks();
  void update_arrow();
  void update_actions();
  void apply_look();
  void relayout();
  void notify();
  void check_fields();
  void mark_field(wxTextCtrl* field, bool required, const std::optional<std::string>& message);
  void on_command_changed();
  void on_field_changed(wxTextCtrl* field);
  void focus_next(wxTextCtrl* from);
  std::string command() const;

  std::function<void()> on_change_;
  wxBoxSizer* sizer_ = nullptr;
  // Set while code fills the widgets; holds back on_change_, the field handler and the layout
  // steps in between.
  bool silenced_ = false;
  // The block set applied last; when unset, the next update_blocks applies its result regardless.
  std::optional<Visibility> last_visibility_;
  bool has_command_ = false;
  bool disabled_ = false;
  // Disabled text that is no registered command; its hidden fields still go into the record.
  bool comment_row_ = false;
  bool unparsed_ = false;
  std::string unparsed_error_;
  bool hovering_ = false;
  bool help_placed_ = false;
  wxColour row_bg_;
};

}  // namespace velto::gui
