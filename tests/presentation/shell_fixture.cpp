/*
 * Supplies GUI tests with a filled base folder, a hook that records modal dialogs and answers them
 * by a rule, and helpers that click buttons and take screenshots. Clicks are events processed on
 * the spot, so a handler has finished when the helper returns.
 */
#include "shell_fixture.h"

#include <wx/dialog.h>
#include <wx/msgdlg.h>

#include "infrastructure/config/process_config.h"
#include "presentation/wx/wx_text.h"
#include "support/external_program.h"
#include "support/temp_dir.h"

namespace velto::test {
namespace {

// Looks at the top level of `from` only. Extensions are compared exactly, with the dot and in the
// same case, so ".CALC" is not copied.
void copy_matching(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::vector<std::string>& extensions) {
  std::filesystem::create_directories(to);
  for (const auto& entry : std::filesystem::directory_iterator(from)) {
    const std::string extension = entry.path().extension().string();
    for (const std::string& wanted : extensions)
      if (extension == wanted) std::filesystem::copy_file(entry.path(), to / entry.path().filename());
  }
}

}  // namespace

ShellBaseFolder::ShellBaseFolder(bool with_license) {
  const std::filesystem::path source = source_root();
  std::filesystem::create_directories(base_ / "resources");
  std::filesystem::copy(source / "resources" / "icons", base_ / "resources" / "icons");
  if (with_license) std::filesystem::copy_file(source / "help" / "LICENSE.txt", base_ / "help" / "LICENSE.txt");
  copy_matching(source / "help" / "test_rm", base_ / "help" / "test_rm", {".calc", ".edit"});
  // Comes last, so the configuration is built on a folder that already holds the copied files.
  build_process_config();
}

// Registers only once the rule is stored, since a dialog may call Enter from then on.
RuleModalHook::RuleModalHook(Rule answer) : answer_(std::move(answer)) { Register(); }

RuleModalHook::~RuleModalHook() { Unregister(); }

bool RuleModalHook::saw(const std::string& caption, const std::string& text) const {
  for (const SeenDialog& dialog : seen_)
    if (dialog.caption == caption && (text.empty() || dialog.message == text)) return true;
  return false;
}

// The dialog is recorded before the rule runs, so the rule can already find it with saw(). The
// rule gets the local copy, because a nested dialog could make seen_ grow and move its elements.
int RuleModalHook::Enter(wxDialog* dialog) {
  SeenDialog seen;
  seen.caption = gui::from_wx(dialog->GetTitle());
  seen.had_parent = dialog->GetParent() != nullptr;
  if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
    seen.kind = "message";
    seen.message = gui::from_wx(box->GetMessage());
    seen.style = box->GetMessageDialogStyle();
  } else {
    seen.kind = gui::from_wx(dialog->GetName());
  }
  seen_.push_back(seen);
  return answer_(dialog, seen);
}

void click_window(wxWindow* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

bool click(wxWindow* parent, const wxString& name) {
  wxWindow* button = parent->FindWindow(name);
  if (button == nullptr) return false;
  click_window(button);
  return true;
}

std::string screenshot_of(wxWindow* window, const std::string& name) {
  const std::string folder = screenshot_folder();
  if (folder.empty() || window == nullptr) return {};
  window->Raise();
  window->Refresh();
  window->Update();
  // Gives the window time to be raised and painted, as the picture is cut from the root window.
  run_gui_for(std::chrono::milliseconds(400));
  const wxRect rect = window->GetScreenRect();
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/" + name + ".png";
  // Width x height + left + top, with negative positions raised to 0: a window of 800 by 600 at
  // (-5, 40) gives 800x600+0+40.
  const std::string geometry = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
                               std::to_string(std::max(0, rect.x)) + "+" + std::to_string(std::max(0, rect.y));
  run_program({"import", "-window", "root", "-crop", geometry, "+repage", file}, std::chrono::seconds(20));
  return file;
}

}  // namespace velto::test
