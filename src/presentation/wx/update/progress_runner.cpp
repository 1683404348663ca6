/*
 * Runs a long job on a second thread while the GUI thread pulses a progress window, then returns
 * how the job ended. Status texts cross over in a queue under a mutex, and the cancel and finish
 * signals are atomics; the result and the error text are plain locals, read after the join.
 * Cancelling is a request: the worker learns of it by calling its cancel test, and the loop keeps
 * running until the worker returns.
 */
#include "presentation/wx/update/progress_runner.h"

#include <wx/app.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "core/text/regex.h"
#include "presentation/wx/wx_text.h"

namespace velto::gui {
namespace {

bool localize_labels_of(wxWindow* window) {
  static const text::Regex unknown(R"(\bunknown\b)", text::kIgnoreCase);
  static const text::Regex elapsed(R"(^Elapsed time\s*:?\s*)");
  static const text::Regex remaining(R"(^Remaining time\s*:?\s*)");
  bool changed = false;
  for (wxWindow* child : window->GetChildren()) {
    if (auto* label = dynamic_cast<wxStaticText*>(child)) {
      const std::string before = from_wx(label->GetLabel());
      std::string after = unknown.replace_all(before, "Неизвестно");
      after = elapsed.replace_all(after, "Прошло времени: ");
      after = remaining.replace_all(after, "Осталось времени: ");
      // Labels are set only on a real change, so repeated passes over translated text cause no new
      // layout.
      if (after != before) {
        label->SetLabel(to_wx(after));
        changed = true;
      }
    }
    // The recursive call stands on the left so that it runs even when changed is already true; the
    // other way round, later children would be skipped.
    changed = localize_labels_of(child) || changed;
  }
  return changed;
}

}  // namespace

void localize_progress_time_labels(wxWindow* window) {
  if (window != nullptr && localize_labels_of(window)) {
    window->Layout();
    window->Refresh();
  }
}

ProgressOutcome run_update_with_progress(wxWindow* parent, const std::string& title, const UpdateWorker& worker) {
  // Owned here: it gives the other windows back when it goes, before any message that follows.
  auto dialog = std::make_unique<wxProgressDialog>(to_wx(title), to_wx("Подготовка..."), 100, parent,
                                                   wxPD_APP_MODAL | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME |
                                                       wxPD_CAN_ABORT);
  localize_progress_time_labels(dialog.get());

  std::mutex mutex;
  std::deque<std::string> statuses;
  std::atomic<bool> cancel{false};
  std::atomic<bool> finished{false};
  bool result = false;
  std::optional<std::string> error;
  // An exception leaving a thread function would end the process, so whatever the worker throws
  // becomes error text here.
  std::thread thread([&] {
    try {
      result = worker(
          [&](const std::string& status) {
            std::lock_guard lock(mutex);
            statuses.push_back(status);
          },
          [&cancel] { return cancel.load(); });
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "неизвестная ошибка";
    }
    // Set last, once the result or the error has been written.
    finished = true;
  });

  std::string shown = "Подготовка...";
  while (!finished) {
    {
      std::lock_guard lock(mutex);
      // Only the newest status is shown; older ones are dropped.
      if (!statuses.empty()) shown = statuses.back();
      statuses.clear();
    }
    if (cancel) shown = "Отмена операции...";
    // Pulse returns false after Cancel is pressed. The flag is not reset, so the cancelling text
    // stays until the worker ends.
    if (!dialog->Pulse(to_wx(shown))) cancel = true;
    localize_progress_time_labels(dialog.get());
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  thread.join();
  dialog.reset();
  // Success and cancelled can both be true when Cancel came too late to stop the worker, so
  // callers have to look at both.
  if (error) return {false, cancel.load(), error};
  return {result, cancel.load(), std::nullopt};
}

}  // namespace velto::gui
