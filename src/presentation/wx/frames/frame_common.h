#pragma once
// The base of every window of the window set: theme, title-bar theme, icon, centring, and the close
// and exit logic. Closing any window either is refused or ends the whole program.

#include <wx/frame.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "presentation/wx/name_frame.h"
#include "presentation/wx/fields/widget_values.h"

class wxCloseEvent;

namespace velto::gui {

class FrameCommon;

// The window set keyed by window name, in the order MAIN, EDIT, CALC, STATIC, TKZ, OTHER; one
// dictionary shared by every window.
class FrameDict {
 public:
  void add(NameFrame key, FrameCommon* frame) { frames_.emplace_back(key, frame); }
  FrameCommon* find(NameFrame key) const;
  bool empty() const { return frames_.empty(); }
  const std::vector<std::pair<NameFrame, FrameCommon*>>& items() const { return frames_; }

 private:
  std::vector<std::pair<NameFrame, FrameCommon*>> frames_;
};

class FrameCommon : public wxFrame {
 public:
  static constexpr const char* QUESTION_STOP_RUN = "Выполняется расчет. Остановить выполнение и закрыть приложение?";
  static constexpr const char* QUESTION_FORCE_CLOSE =
      "Потоки не завершились. Принудительно закрыть приложение?\n(Это может привести к потере данных)";
  static constexpr const char* QUESTION_CLOSE_APP = "Закрыть приложение?";
  static constexpr double RUN_STOP_WAIT_S = 10.0;
  static constexpr double EXIT_WAIT_S = 3.0;

  // `mark` names the module whose icon the window takes; empty for the main window.
  FrameCommon(const std::string& name_frame, const std::string& mark, const wxString& title, const wxSize& size,
              long style);

  const std::string& name_frame() const { return name_frame_; }

  void init_bind(std::shared_ptr<const FrameDict> dict_frame);
  const std::shared_ptr<const FrameDict>& dict_frame() const { return dict_frame_; }

  void on_close_frame(wxCloseEvent& event);
  // Ends the program: waits briefly for live runs, destroys the about and settings windows and every
  // window of the set.
  void on_exit_app();

  // The chosen path, empty when cancelled. `flag` "open" or "save".
  std::string file_dialog(const std::string& wildcard = "Файлы (*.txt)|*.txt", const wxString& default_dir = {},
                          const wxString& default_file = {}, const std::string& flag = "save");

  // Copying between a value mapping and widgets (widget_values.h).
  static void get_value_from_widgets(yaml::Node& value, const WidgetMap& widgets) {
    gui::get_value_from_widgets(value, widgets);
  }
  static void update_widgets(const yaml::Node& value, const WidgetMap& widgets) { gui::update_widgets(value, widgets); }

  // Hides this window and shows that one (when the dictionary holds it).
  void show_frame_instead(NameFrame key);

  // True while a run of this window is active.
  bool work_run_module = false;

  // What closing needs of the window; a window without runs, task or autosave keeps the defaults.
  virtual bool check_active_threads() const { return false; }
  virtual void stop_run() {}
  // Waits up to `timeout_s` for the run threads; answers whether all ended.
  virtual bool wait_for_all_threads(double timeout_s) {
    (void)timeout_s;
    return true;
  }
  virtual bool is_dirty() const { return false; }
  // True means go on with the close.
  virtual bool confirm_discard_changes() { return true; }
  virtual void stop_autosave_timer() {}
  // Removes the autosave file this window wrote; an older one stays.
  virtual void remove_autosave() {}
  // Writes the autosave of a task changed since its last save; the program closing from another
  // window leaves nothing else of it.
  virtual void keep_unsaved_task() {}

  bool busy() const { return work_run_module || check_active_threads(); }

 private:
  void set_window_icon(const std::string& mark);
  // The busy windows of the set, this one first; only this one without a dictionary.
  std::vector<FrameCommon*> busy_frames();
  bool stop_runs_and_wait(const std::vector<FrameCommon*>& busy);

  std::string name_frame_;
  std::shared_ptr<const FrameDict> dict_frame_;
};

}  // namespace velto::gui
