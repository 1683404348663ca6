#pragma once
// A base folder for the windows of the program: icons, the user agreement and the test tasks of
// the source tree, copied into a fresh folder on which the process configuration is built; and a
// modal hook that answers every dialog by a rule of the test.

#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "support/temp_base_folder.h"

class wxDialog;

namespace velto::test {

class ShellBaseFolder {
 public:
  // `with_license` false leaves the help folder without LICENSE.txt.
  explicit ShellBaseFolder(bool with_license = true);

  const std::filesystem::path& path() const { return base_.path(); }
  std::filesystem::path help() const { return base_ / "help"; }
  std::filesystem::path test_rm() const { return base_ / "help" / "test_rm"; }

 private:
  TempBaseFolder base_;
};

// While registered, every modal dialog is handed to `answer`, which returns the id to end it with,
// or wxID_NONE to let it show (it must then end the dialog itself, e.g. with a posted click).
class RuleModalHook final : public wxModalDialogHook {
 public:
  using Rule = std::function<int(wxDialog*, const SeenDialog&)>;
  explicit RuleModalHook(Rule answer);
  ~RuleModalHook() override;

  const std::vector<SeenDialog>& seen() const { return seen_; }
  // Whether a dialog with that caption (and text, when given) was seen.
  bool saw(const std::string& caption, const std::string& text = {}) const;

 protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

 private:
  Rule answer_;
  std::vector<SeenDialog> seen_;
};

// Sends a button click to the window of that name under `parent`; false when there is none.
bool click(wxWindow* parent, const wxString& name);
// Sends a button click to that window.
void click_window(wxWindow* button);

// Saves a picture of the window's screen rectangle (its frame included when a window manager draws
// one) as `name`.png into the screenshot folder; answers the file, empty when none was written.
std::string screenshot_of(wxWindow* window, const std::string& name);

}  // namespace velto::test
