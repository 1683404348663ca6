#pragma once
// Dialogs without windows, for tests and headless runs: every box is recorded (and logged), questions
// take the scripted answers in turn and then the default answer, and work posted to the "GUI thread"
// waits until run_posted() runs it.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "infrastructure/ui/dialogs_port.h"

namespace velto {

class ScriptedDialogs final : public IDialogs {
 public:
  struct Shown {
    std::string caption;
    std::string text;
    bool operator==(const Shown&) const = default;
  };

  // `has_gui` false: posting fails, as in a process without a GUI application object.
  explicit ScriptedDialogs(bool has_gui = true, bool default_answer = true)
      : has_gui_(has_gui), default_answer_(default_answer) {}

  // The answers of the next questions, in order.
  void push_answers(std::initializer_list<bool> answers);

  bool post_to_gui(std::function<void()> work) override;
  void show_info(const std::string& caption, const std::string& text) override;
  void show_warning(const std::string& caption, const std::string& text) override;
  void show_error(const std::string& caption, const std::string& text) override;
  bool ask_yes_no(const std::string& caption, const std::string& text) override;
  void show_calc_finished(const CalcFinishedInfo& info) override;

  // Runs the posted work in order; answers how many ran.
  int run_posted();
  std::vector<Shown> shown() const;     // information boxes
  std::vector<Shown> warnings() const;  // warning boxes
  std::vector<Shown> errors() const;    // error boxes
  std::vector<Shown> asked() const;     // questions
  std::vector<CalcFinishedInfo> finished() const;

 private:
  bool has_gui_;
  bool default_answer_;
  mutable std::mutex mutex_;
  std::deque<bool> answers_;
  std::vector<std::function<void()>> posted_;
  std::vector<Shown> shown_;
  std::vector<Shown> warnings_;
  std::vector<Shown> errors_;
  std::vector<Shown> asked_;
  std::vector<CalcFinishedInfo> finished_;
};

}  // namespace velto
