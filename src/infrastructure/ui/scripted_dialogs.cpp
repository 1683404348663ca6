/*
 * Stands in for the user: boxes go into a separate list per kind, and questions are answered from
 * a queue. One mutex guards the lists, the queue and the posted work, so the code under test may
 * call from several threads. The getters return copies, which later calls do not change.
 */
#include "infrastructure/ui/scripted_dialogs.h"

#include "core/log/log.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& scripted_dialogs_logger() {
  static const auto instance = log::get("velto.infrastructure.ui.scripted_dialogs");
  return instance;
}

}  // namespace

void ScriptedDialogs::push_answers(std::initializer_list<bool> answers) {
  std::lock_guard lock(mutex_);
  // Appends behind answers not yet used, so repeated calls extend the script rather than replace
  // it.
  answers_.insert(answers_.end(), answers.begin(), answers.end());
}

bool ScriptedDialogs::post_to_gui(std::function<void()> work) {
  // Read without the lock, as the flag is set in the constructor and not changed afterwards.
  if (!has_gui_) return false;
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
  return true;
}

void ScriptedDialogs::show_info(const std::string& caption, const std::string& text) {
  VLOG_INFO(scripted_dialogs_logger(), "{}: {}", caption, text);
  std::lock_guard lock(mutex_);
  shown_.push_back({caption, text});
}

void ScriptedDialogs::show_warning(const std::string& caption, const std::string& text) {
  VLOG_WARN(scripted_dialogs_logger(), "{}: {}", caption, text);
  std::lock_guard lock(mutex_);
  warnings_.push_back({caption, text});
}

void ScriptedDialogs::show_error(const std::string& caption, const std::string& text) {
  VLOG_ERROR(scripted_dialogs_logger(), "{}: {}", caption, text);
  std::lock_guard lock(mutex_);
  errors_.push_back({caption, text});
}

bool ScriptedDialogs::ask_yes_no(const std::string& caption, const std::string& text) {
  bool answer = default_answer_;
  {
    std::lock_guard lock(mutex_);
    asked_.push_back({caption, text});
    // With {false} pushed and a default of true, the first question gets No and the second,
    // finding the queue empty, gets Yes.
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
  }
  VLOG_INFO(scripted_dialogs_logger(), "{}: {} — {}", caption, text, answer ? "Да" : "Нет");
  return answer;
}

void ScriptedDialogs::show_calc_finished(const CalcFinishedInfo& info) {
  VLOG_INFO(scripted_dialogs_logger(), "Расчет завершен: {}", info.message);
  std::lock_guard lock(mutex_);
  finished_.push_back(info);
}

int ScriptedDialogs::run_posted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the queue and releases the lock before anything runs, so a work item may
    // show boxes or post more work without deadlock. Work posted by an item waits for the next
    // run_posted and is not in the returned count.
    work.swap(posted_);
  }
  for (auto& item : work) item();
  return static_cast<int>(work.size());
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::warnings() const {
  std::lock_guard lock(mutex_);
  return warnings_;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

std::vector<ScriptedDialogs::Shown> ScriptedDialogs::asked() const {
  std::lock_guard lock(mutex_);
  return asked_;
}

std::vector<CalcFinishedInfo> ScriptedDialogs::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

}  // namespace velto
