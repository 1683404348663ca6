#pragma once
// Dialogs for tests: records what is shown and asked, answers questions with a fixed answer, and
// keeps work posted to the "GUI thread" until the test runs it. Installed while it lives.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "infrastructure/ui/dialogs_port.h"

namespace velto::test {

class ScriptedDialogs final : public IDialogs {
 public:
  struct Shown {
    std::string caption;
    std::string text;
  };

  // `has_gui` false: posting fails, as in a process without a GUI application object.
  explicit ScriptedDialogs(bool has_gui = true, bool answer = true) : has_gui_(has_gui), answer_(answer) {}

  bool post_to_gui(std::function<void()> work) override;
  void show_info(const std::string& caption, const std::string& text) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;

  // Runs the posted work in order; answers how many ran.
  int run_posted();
  std::vector<Shown> shown() const;
  std::vector<Shown> asked() const;

 private:
  bool has_gui_;
  bool answer_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<Shown> shown_;
  std::vector<Shown> asked_;
};

// Installs the dialogs for a scope and removes them at its end.
class InstalledDialogs {
 public:
  explicit InstalledDialogs(std::shared_ptr<IDialogs> dialogs) { dialogs::install(std::move(dialogs)); }
  ~InstalledDialogs() { dialogs::install(nullptr); }
  InstalledDialogs(const InstalledDialogs&) = delete;
  InstalledDialogs& operator=(const InstalledDialogs&) = delete;
};

}  // namespace velto::test
