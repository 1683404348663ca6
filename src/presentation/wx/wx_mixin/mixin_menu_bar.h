#pragma once
// The menu bar of a module window: a row of themed buttons "Файл", "Правка", "Переход", "Вид" and
// "Справка", each opening a pop-up menu built anew at every click; and the window's keyboard table.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "presentation/wx/wx_mixin/module_commands.h"

class wxBoxSizer;
class wxFrame;
class wxMenu;
class wxPanel;

namespace velto::gui {

class ThemedButton;

class MixinMenuBar : public virtual ModuleCommands {
 public:
  static constexpr std::string_view MENU_TITLES[] = {"Файл", "Правка", "Переход", "Вид", "Справка"};

  // The menu of that title as it would open now; null for a title that opens nothing (an unknown
  // title, or "Переход" during a run).
  std::unique_ptr<wxMenu> build_menu(std::string_view title);

  wxPanel* menu_bar_panel = nullptr;
  // Menu title to the window's own menu button.
  std::map<std::string, ThemedButton*, std::less<>> menu_buttons;

 protected:
  // Builds the menu bar into position 0 of `root_sizer` and installs the keyboard table on the frame.
  void add_menu_bar(wxFrame* frame, wxBoxSizer* root_sizer);

 private:
  std::unique_ptr<wxMenu> build_file_menu();
  wxMenu* build_recent_menu();
  wxMenu* build_test_menu();
  std::unique_ptr<wxMenu> build_edit_menu();
  std::unique_ptr<wxMenu> build_go_menu();
  std::unique_ptr<wxMenu> build_view_menu();
  std::unique_ptr<wxMenu> build_help_menu();
  void install_accelerators(wxFrame* frame);

  wxFrame* menu_frame_ = nullptr;
  int collapse_id_ = 0;
  int expand_id_ = 0;
};

}  // namespace velto::gui
