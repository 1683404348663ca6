/*
 * Gives a window its theme, icon and place, and carries out the close that ends the whole program.
 * on_close_frame asks the questions and stops the busy windows; on_exit_app then has the other
 * windows keep their unsaved tasks, waits for threads still live, and destroys the dialogs and the
 * window set. Windows reach one another through the FrameDict given to init_bind; without one, a
 * window deals only with itself.
 */
#include "presentation/wx/frames/frame_common.h"

#include <wx/filedlg.h>
#include <wx/icon.h>

#include <chrono>
#include <system_error>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "infrastructure/config/module_config.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/dialogs/frame_about_program.h"
#include "presentation/wx/style/title_bar_theme.h"
#include "presentation/wx/settings/create_frame_settings.h"
#include "presentation/wx/style/icon_loading.h"
#include "presentation/wx/style/ui_helper.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& frame_common_logger() {
  static const auto instance = log::get("velto.presentation.wx.frame_common");
  return instance;
}

// A failure here costs only the title bar's colour, so it is logged at debug level and the window
// goes on.
void apply_theme_to_title_bar(wxFrame* frame) {
  try {
    apply_title_bar_theme(frame->GetHandle(), USER.ui_color.get_theme() == "dark");
  } catch (const std::exception& e) {
    VLOG_DEBUG(frame_common_logger(), "Тема заголовка окна не применена: {}", e.what());
  }
}

// The order in which the exit destroys the windows: the modules, then the main window.
constexpr NameFrame kDestroyOrder[] = {NameFrame::EDIT, NameFrame::CALC,  NameFrame::STATIC,
                                       NameFrame::TKZ,  NameFrame::OTHER, NameFrame::MAIN};

}  // namespace

// Returns the first entry with the key, or null when the set has no such window; callers check for
// null.
FrameCommon* FrameDict::find(NameFrame key) const {
  for (const auto& [name, frame] : frames_)
    if (name == key) return frame;
  return nullptr;
}

FrameCommon::FrameCommon(const std::string& name_frame, const std::string& mark, const wxString& title,
                         const wxSize& size, long style)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size, style, to_wx(name_frame)), name_frame_(name_frame) {
  SetBackgroundColour(UIHelper::get_color("DEFAULT"));
  Refresh();
  apply_theme_to_title_bar(this);
  // The theme is applied again at each show. Skip passes the event on, so other show handlers
  // still run.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown()) apply_theme_to_title_bar(this);
    event.Skip();
  });
  set_window_icon(mark);
  Centre();
  Bind(wxEVT_CLOSE_WINDOW, &FrameCommon::on_close_frame, this);
}

// Tries the module's own icon first, then fav.ico in the base folder. An empty mark, an empty icon
// name or an icon that does not load leads to the second; if that file is absent too, the icon is
// left unset.
void FrameCommon::set_window_icon(const std::string& mark) {
  try {
    if (const ModuleConfig* module = ALL_MODULES.find(mark); module != nullptr && !module->icon_name.empty()) {
      const LoadedIcon icon = load_png_icon(PATHS.icons_dir() / std::filesystem::path(module->icon_name), 32);
      if (icon.status == IconStatus::ok) {
        wxIcon window_icon;
        window_icon.CopyFromBitmap(icon.bitmap);
        SetIcon(window_icon);
        return;
      }
    }
    const std::filesystem::path fav = PATHS.base_dir() / "fav.ico";
    std::error_code error;
    if (std::filesystem::is_regular_file(fav, error)) SetIcon(wxIcon(to_wx(fav), wxBITMAP_TYPE_ICO));
  } catch (const std::exception& e) {
    VLOG_DEBUG(frame_common_logger(), "Иконка окна не установлена: {}", e.what());
  }
}

void FrameCommon::init_bind(std::shared_ptr<const FrameDict> dict_frame) { dict_frame_ = std::move(dict_frame); }

std::vector<FrameCommon*> FrameCommon::busy_frames() {
  std::vector<FrameCommon*> busy;
  if (this->busy()) busy.push_back(this);
  if (dict_frame_) {
    for (const auto& [key, frame] : dict_frame_->items())
      if (frame != this && frame->busy()) busy.push_back(frame);
  }
  return busy;
}

// Every busy window is stopped before any window goes, so that no run posts to a destroyed window.
bool FrameCommon::stop_runs_and_wait(const std::vector<FrameCommon*>& busy) {
  for (FrameCommon* frame : busy) frame->stop_run();
  // One deadline covers all the windows: if the first takes 7 of the 10 seconds, the others share
  // the remaining 3.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(RUN_STOP_WAIT_S);
  bool all_ended = true;
  for (FrameCommon* frame : busy) {
    const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
    // The wait stands left of && so that it runs for every window, even after an earlier one has
    // failed to end. A deadline already past gives a wait of 0, not a negative one.
    all_ended = frame->wait_for_all_threads(std::max(0.0, left)) && all_ended;
  }
  return all_ended;
}

void FrameCommon::on_close_frame(wxCloseEvent& event) {
  const auto refuse = [&event] {
    // wxWidgets allows Veto only on an event that can be vetoed; a forced close cannot.
    if (event.CanVeto()) event.Veto();
  };
  const std::vector<FrameCommon*> busy = busy_frames();
  if (!busy.empty()) {
    if (!Dialogs::dialog_yes_no(APP.name, QUESTION_STOP_RUN)) return refuse();
    if (!stop_runs_and_wait(busy)) {
      if (!Dialogs::dialog_yes_no(APP.name, QUESTION_FORCE_CLOSE)) return refuse();
      VLOG_WARN(frame_common_logger(), "Принудительное закрытие приложения с незавершенными потоками");
      return on_exit_app();
    }
    if (!Dialogs::dialog_yes_no(APP.name, QUESTION_CLOSE_APP)) return refuse();
    return on_exit_app();
  }
  // A changed task gets its own question in place of the plain one, so the user is asked once, not
  // twice.
  if (is_dirty()) {
    if (!confirm_discard_changes()) return refuse();
  } else if (!Dialogs::dialog_yes_no(APP.name, QUESTION_CLOSE_APP)) {
    return refuse();
  }
  // The timer stops before the autosave is removed, so that a later tick cannot write the file
  // again.
  stop_autosave_timer();
  remove_autosave();
  on_exit_app();
}

// Other windows' tasks are kept before anything is destroyed, while their cards can still be read.
void FrameCommon::on_exit_app() {
  if (dict_frame_) {
    for (const auto& [key, frame] : dict_frame_->items())
      if (frame != this) frame->keep_unsaved_task();
  }
  std::vector<FrameCommon*> live;
  if (check_active_threads()) live.push_back(this);
  if (dict_frame_) {
    for (const auto& [key, frame] : dict_frame_->items())
      if (frame != this && frame->check_active_threads()) live.push_back(frame);
  }
  if (!live.empty()) {
    VLOG_WARN(frame_common_logger(), "Обнаружены активные потоки при закрытии приложения");
    // A second, shorter limit, again shared by all live windows. When it runs out the exit goes on
    // regardless, so a stuck thread cannot hold the program open.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(EXIT_WAIT_S);
    for (FrameCommon* frame : live) {
      frame->stop_run();
      const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
      frame->wait_for_all_threads(std::max(0.0, left));
    }
  }
  try {
    BuilderAboutProgram::destroy();
  } catch (const std::exception& e) {
    VLOG_DEBUG(frame_common_logger(), "Окно «О программе» не закрыто: {}", e.what());
  }
  SettingsManager::close_settings();
  if (!dict_frame_ || dict_frame_->empty()) {
    Destroy();
    return;
  }
  // Destroy on a frame only queues it for deletion at idle time, so the loop can pass this
  // window's own entry and still use the dictionary.
  for (const NameFrame key : kDestroyOrder)
    if (FrameCommon* frame = dict_frame_->find(key)) frame->Destroy();
}

std::string FrameCommon::file_dialog(const std::string& wildcard, const wxString& default_dir,
                                     const wxString& default_file, const std::string& flag) {
  const bool open = flag == "open";
  wxFileDialog dialog(this, to_wx(open ? "Открыть файл" : "Сохранить файл"), default_dir, default_file, to_wx(wildcard),
                      open ? (wxFD_OPEN | wxFD_FILE_MUST_EXIST) : (wxFD_SAVE | wxFD_OVERWRITE_PROMPT));
  // An empty string stands for a cancelled dialog, so callers test for it before using the path.
  if (dialog.ShowModal() == wxID_CANCEL) return {};
  return from_wx(dialog.GetPath());
}

void FrameCommon::show_frame_instead(NameFrame key) {
  if (!dict_frame_) return;
  FrameCommon* other = dict_frame_->find(key);
  // The target is looked up before Hide, so a key without a window leaves this one on screen.
  if (other == nullptr) return;
  Hide();
  other->Show();
  other->Raise();
}

}  // namespace velto::gui
