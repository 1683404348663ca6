/*
 * Puts a row of flat buttons at the top of a module window and opens a popup menu under the one
 * pressed. A menu is built anew at each press and destroyed when it closes, so its entries follow
 * the current undo state, recent files and running calculation. Because the menus exist only while
 * open, the keyboard shortcuts come from a separate accelerator table on the frame, which
 * add_menu_bar installs last. Menu entries and keys end in the same actions of the window, such as
 * do_task_save or switch_to_module.
 */
#include "presentation/wx/wx_mixin/mixin_menu_bar.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <array>
#include <functional>
#include <system_error>

#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "presentation/wx/dialogs/frame_about_program.h"
#include "presentation/wx/style/themed_button.h"
#include "presentation/wx/style/ui_fonts.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/update/check_updates.h"
#include "presentation/wx/wx_mixin/menu_entries.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

// Ties a module to its entry in "Переход". The key is just the text shown beside the name; the
// working shortcut is set in install_accelerators, so a change has to be made in both places.
struct ModuleKey {
  NameFrame frame;
  const ModuleConfig* module;
  const char* key;
};

// The modules of "Переход" and of the keyboard table; the static module has neither.
const std::array<ModuleKey, 4>& module_keys() {
  static const std::array<ModuleKey, 4> keys{{{NameFrame::EDIT, &EDIT, "Ctrl+E"},
                                              {NameFrame::CALC, &CALC, "Ctrl+U"},
                                              {NameFrame::TKZ, &TKZ, "Ctrl+K"},
                                              {NameFrame::OTHER, &OTHER, "Ctrl+P"}}};
  return keys;
}

// The handler is bound to the menu and not to the frame, so it disappears with the menu and
// bindings do not pile up as menus are rebuilt. The id comes from wxID_ANY, and the item is
// returned so that the caller can disable it.
wxMenuItem* add_item(wxMenu* menu, const std::string& label, std::function<void()> action,
                     const std::string& help = {}) {
  wxMenuItem* item = menu->Append(wxID_ANY, to_wx(label), to_wx(help));
  menu->Bind(wxEVT_MENU, [action = std::move(action)](wxCommandEvent&) { action(); }, item->GetId());
  return item;
}

// A file that cannot be examined counts as missing, because the error_code overload returns false
// instead of throwing.
bool file_exists(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

std::filesystem::path test_task_folder() {
  try {
    return PATHS.test_rm();
  } catch (const std::exception&) {
    // The empty path makes list_test_tasks return nothing, and the submenu then shows its
    // placeholder.
    return {};  // no help folder: no test tasks
  }
}

}  // namespace

void MixinMenuBar::add_menu_bar(wxFrame* frame, wxBoxSizer* root_sizer) {
  // Kept for the button handlers, which open their menus from the frame long after this call.
  menu_frame_ = frame;
  menu_bar_panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "menu_bar_panel");
  menu_bar_panel->SetBackgroundColour(UIHelper::get_color("PANEL_DEFAULT"));
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  const wxColour normal = UIHelper::get_color("BUTTON_SECONDARY");
  const wxColour hover = UIHelper::get_color("BUTTON_SECONDARY_HOVER");
  for (const std::string_view title : MENU_TITLES) {
    ThemedButton* button = UIHelper::create_flat_button(menu_bar_panel, to_wx(title), wxSize(-1, 28));
    button->SetName(to_wx(title));
    button->SetFont(UIFonts::body());
    button->SetBackgroundColour(normal);
    button->SetForegroundColour(UIHelper::get_color("TEXT_PRIMARY"));
    // The best width depends on the font, so it is measured after SetFont; the height stays at 28
    // for the whole row.
    button->SetInitialSize(wxSize(button->GetBestSize().x, 28));
    UIHelper::bind_hover_effects(button, normal, hover);
    button->Bind(wxEVT_BUTTON, [this, button, title](wxCommandEvent&) {
      // A null menu means that nothing is to be opened, as with "Переход" during a calculation.
      std::unique_ptr<wxMenu> menu = build_menu(title);
      if (!menu) return;
      // The lower left corner of the button in screen coordinates: for a button at (100, 50) with
      // a height of 28 this is (100, 78). PopupMenu expects coordinates of the frame, hence the
      // conversion.
      const wxPoint corner = button->GetScreenPosition() + wxPoint(0, button->GetSize().y);
      // Returns once the menu is closed, so the unique_ptr keeps the menu alive while it is shown.
      menu_frame_->PopupMenu(menu.get(), menu_frame_->ScreenToClient(corner));
    });
    row->Add(button, 0, wxLEFT | wxTOP | wxBOTTOM, 2);
    menu_buttons.emplace(std::string(title), button);
  }
  menu_bar_panel->SetSizer(row);
  // Index 0 places the bar above whatever the sizer already holds.
  root_sizer->Insert(0, menu_bar_panel, 0, wxEXPAND);
  install_accelerators(frame);
}

// The titles are compared as whole texts, so a title changed in MENU_TITLES has to be changed here
// too; an unknown one gives null and its button opens nothing.
std::unique_ptr<wxMenu> MixinMenuBar::build_menu(std::string_view title) {
  if (title == "Файл") return build_file_menu();
  if (title == "Правка") return build_edit_menu();
  if (title == "Переход") return build_go_menu();
  if (title == "Вид") return build_view_menu();
  if (title == "Справка") return build_help_menu();
  return nullptr;
}

std::unique_ptr<wxMenu> MixinMenuBar::build_file_menu() {
  auto menu = std::make_unique<wxMenu>();
  add_item(menu.get(), "Создать\tCtrl+N", [this] { do_task_new(); });
  add_item(menu.get(), "Открыть\tCtrl+O", [this] { do_task_load(); });
  add_item(menu.get(), "Сохранить\tCtrl+S", [this] { do_task_save(); });
  add_item(menu.get(), "Сохранить как\tCtrl+Shift+S", [this] { do_task_save_as(); });
  menu->AppendSeparator();
  // AppendSubMenu takes ownership of the submenu, which is why the two submenu builders return raw
  // pointers while the main ones return unique_ptr.
  menu->AppendSubMenu(build_recent_menu(), to_wx("Последние задания"));
  menu->AppendSubMenu(build_test_menu(), to_wx("Тестовые задания"));
  return menu;
}

wxMenu* MixinMenuBar::build_recent_menu() {
  auto* menu = new wxMenu;
  const std::vector<std::string> recent = USER.recent_tasks.get_files(module_mark());
  // The autosave entry comes first and is not numbered. The separator is added only if recent
  // files follow it, and the disabled placeholder appears when there is neither an autosave nor a
  // recent file.
  if (const auto autosave = autosave_file()) {
    add_item(menu, autosave_entry_label(*autosave), [this] { do_load_autosave(); });
    if (!recent.empty()) menu->AppendSeparator();
  } else if (recent.empty()) {
    menu->Append(wxID_ANY, to_wx("Нет последних файлов"))->Enable(false);
  }
  int number = 1;
  for (const std::string& file_text : recent) {
    const std::filesystem::path file = text::to_path(file_text);
    // The path is captured by value because the list of recent files is local to this function.
    // The help text carries the full path, since the label may shorten the folder.
    wxMenuItem* item = add_item(menu, recent_entry_label(number++, file), [this, file] { do_task_load(file); },
                                file_text);
    // A file that is gone keeps its place and number in the list but cannot be chosen.
    if (!file_exists(file)) item->Enable(false);
  }
  return menu;
}

wxMenu* MixinMenuBar::build_test_menu() {
  auto* menu = new wxMenu;
  // The mark of the current module selects the extension, so a window lists the test tasks of its
  // own kind.
  const std::vector<std::filesystem::path> files = list_test_tasks(test_task_folder(), module_mark());
  if (files.empty()) {
    menu->Append(wxID_ANY, to_wx("Нет тестовых файлов"))->Enable(false);
    return menu;
  }
  int number = 1;
  for (const std::filesystem::path& file : files) {
    add_item(menu, std::to_string(number++) + ". " + text::path_text(file.filename()),
             [this, file] { do_task_load(file); }, text::path_text(file));
  }
  return menu;
}

std::unique_ptr<wxMenu> MixinMenuBar::build_edit_menu() {
  auto menu = std::make_unique<wxMenu>();
  // The enabled state is taken at the moment of building, which is enough because the menu is
  // rebuilt at the next press.
  add_item(menu.get(), "Отменить\tCtrl+Z", [this] { undo(); })->Enable(can_undo());
  add_item(menu.get(), "Повторить\tCtrl+Y", [this] { redo(); })->Enable(can_redo());
  return menu;
}

std::unique_ptr<wxMenu> MixinMenuBar::build_go_menu() {
  // No menu while a calculation runs, so the user cannot leave the module from here in the middle
  // of it.
  if (run_active()) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  add_item(menu.get(), "Главное меню\tCtrl+M", [this] { do_main_menu(); });
  menu->AppendSeparator();
  for (const ModuleKey& entry : module_keys()) {
    // The module already open is recognised by its mark and left out.
    if (entry.module->mark == module_mark()) continue;
    const NameFrame key = entry.frame;
    add_item(menu.get(), std::string(entry.module->name) + "\t" + entry.key, [this, key] { switch_to_module(key); });
  }
  return menu;
}

std::unique_ptr<wxMenu> MixinMenuBar::build_view_menu() {
  auto menu = std::make_unique<wxMenu>();
  add_item(menu.get(), "Свернуть панели задания\tCtrl+-", [this] { collapse_panels(); });
  add_item(menu.get(), "Развернуть панели задания\tCtrl+=", [this] { expand_panels(); });
  return menu;
}

std::unique_ptr<wxMenu> MixinMenuBar::build_help_menu() {
  auto menu = std::make_unique<wxMenu>();
  add_item(menu.get(), "Справка\tF1", [this] { do_manual(); });
  add_item(menu.get(), "Открыть папку help", [this] { do_open_help_folder(); });
  add_item(menu.get(), "Открыть папку RastrWin3/macro", [this] { do_open_rastrwin3_macro(); });
  menu->AppendSeparator();
  // This entry and "О программе" capture no window: they call free-standing functions, while the
  // others act on this module window.
  add_item(menu.get(), "Проверить обновления...", [] { check_updates_manual(); });
  menu->AppendSeparator();
  add_item(menu.get(), "Отправить текущее задание разработчику", [this] { do_send_task_to_developer(); });
  menu->AppendSeparator();
  add_item(menu.get(), "О программе", [] { BuilderAboutProgram::run(); });
  return menu;
}

// Gives each shortcut an id of its own, enters it in the table and binds its action to the frame
// under that id, because an accelerator reaches the frame as a wxEVT_MENU with the id from its
// entry.
void MixinMenuBar::install_accelerators(wxFrame* frame) {
  struct Key {
    int flags;
    int code;
    std::function<void()> action;
  };
  // The ids of collapsing and expanding are kept in members; those of the other keys are known
  // only to the table and the bindings below.
  collapse_id_ = wxWindow::NewControlId();
  expand_id_ = wxWindow::NewControlId();
  // Ctrl+R, which starts the calculation, has no entry in the menus above and works through this
  // table alone.
  std::vector<Key> keys{
      {wxACCEL_CTRL, 'N', [this] { do_task_new(); }},
      {wxACCEL_CTRL, 'O', [this] { do_task_load(); }},
      {wxACCEL_CTRL, 'S', [this] { do_task_save(); }},
      {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', [this] { do_task_save_as(); }},
      {wxACCEL_CTRL, 'R', [this] { do_run_calculate_in_threads(); }},
      {wxACCEL_NORMAL, WXK_F1, [this] { do_manual(); }},
      {wxACCEL_CTRL, 'Z', [this] { undo(); }},
      {wxACCEL_CTRL, 'Y', [this] { redo(); }},
      {wxACCEL_CTRL, 'M', [this] { do_main_menu(); }},
      {wxACCEL_CTRL, 'E', [this] { switch_to_module(NameFrame::EDIT); }},
      {wxACCEL_CTRL, 'K', [this] { switch_to_module(NameFrame::TKZ); }},
      {wxACCEL_CTRL, 'U', [this] { switch_to_module(NameFrame::CALC); }},
      {wxACCEL_CTRL, 'P', [this] { switch_to_module(NameFrame::OTHER); }},
      {wxACCEL_CTRL, '-', [this] { collapse_panels(); }},
      {wxACCEL_CTRL, '=', [this] { expand_panels(); }},
  };
  std::vector<wxAcceleratorEntry> entries;
  for (Key& key : keys) {
    int id = wxWindow::NewControlId();
    // These two keys take the ids reserved above instead of the new one.
    if (key.code == '-') id = collapse_id_;
    if (key.code == '=') id = expand_id_;
    entries.emplace_back(key.flags, key.code, id);
    // The action is moved out of the list into the handler, which outlives this function as long
    // as the frame does.
    frame->Bind(wxEVT_MENU, [action = std::move(key.action)](wxCommandEvent&) { action(); }, id);
  }
  // Replaces any table the frame had before, so further shortcuts of this window belong in the
  // list above.
  frame->SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

}  // namespace velto::gui
