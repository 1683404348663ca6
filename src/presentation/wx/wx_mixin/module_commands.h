#pragma once
// The commands of a module window that its menu bar, tool bar and keys call. The module window
// gives them their meaning; each one that belongs to a later part of the window does nothing here.

#include <filesystem>
#include <optional>
#include <string>

#include "presentation/wx/name_frame.h"

namespace velto::gui {

class ModuleCommands {
 public:
  virtual ~ModuleCommands() = default;

  // The module mark of the window ("calc", ...).
  virtual const std::string& module_mark() const = 0;
  // Whether a run of this window is active.
  virtual bool run_active() const { return false; }

  virtual void do_main_menu() {}
  virtual void do_task_new() {}
  // Without a path the user chooses the file.
  virtual void do_task_load(const std::filesystem::path& path_file_task = {}) { (void)path_file_task; }
  virtual void do_task_save() {}
  virtual void do_task_save_as() {}
  virtual void do_open_set() {}
  virtual void do_manual() {}
  virtual void do_run_calculate_in_threads() {}
  virtual void do_kill() {}
  virtual void do_open_help_folder() {}
  virtual void do_open_rastrwin3_macro() {}
  virtual void do_send_task_to_developer() {}

  virtual bool can_undo() const { return false; }
  virtual bool can_redo() const { return false; }
  virtual void undo() {}
  virtual void redo() {}

  // The window's autosave file when it exists.
  virtual std::optional<std::filesystem::path> autosave_file() const { return std::nullopt; }
  virtual void do_load_autosave() {}

  // Hides this window and shows the window of that key.
  virtual void switch_to_module(NameFrame key) { (void)key; }
  virtual void collapse_panels() {}
  virtual void expand_panels() {}
};

}  // namespace velto::gui
