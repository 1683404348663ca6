#pragma once
// Runs a piece of GUI work on the GUI thread and answers its result: directly on that thread, else
// handed over with CallAfter while the caller waits. Without an application object nothing can be
// shown and the fallback is answered.

#include <wx/app.h>
#include <wx/thread.h>

#include <exception>
#include <future>
#include <memory>

namespace velto::gui {

template <class Result, class Show>
Result on_gui_thread(Show show, Result fallback) {
  if (wxTheApp == nullptr) return fallback;
  if (wxThread::IsMain()) return show();
  auto done = std::make_shared<std::promise<Result>>();
  std::future<Result> answer = done->get_future();
  wxTheApp->CallAfter([done, show]() mutable {
    try {
      done->set_value(show());
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  return answer.get();
}

}  // namespace velto::gui
