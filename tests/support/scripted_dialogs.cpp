/*
 * One mutex guards the posted work and both records, so calls may come from several threads while
 * the test reads copies.
 */
#include "support/scripted_dialogs.h"

namespace velto::test {

bool ScriptedDialogs::post_to_gui(std::function<void()> work) {
  if (!has_gui_) return false;
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
  return true;
}

void ScriptedDialogs::show_info(const std::string& caption, const std::string& text) {
  std::lock_guard lock(mutex_);
  shown_.push_back({caption, text});
}

bool ScriptedDialogs::ask_yes_no(const std::string& caption, const std::string& text) {
  std::lock_guard lock(mutex_);
  asked_.push_back({caption, text});
  return answer_;
}

int ScriptedDialogs::run_posted() {
  std::vector<std::function<void()>> work;
  {
    // The queue is swapped out under the lock and run after its release, so an item may post or
    // show without deadlock; work it posts waits for the next call.
    std::lock_guard lock(mutex_);
    work.swap(posted_);
  }
  for (auto& item : work) item();
  return static_cast<int>(work.size());
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

}  // namespace velto::test
