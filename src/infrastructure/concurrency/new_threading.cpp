/*
 * Runs a target on a detached thread and keeps its data in a State shared by the handle and the
 * running thread, so either may go first. start() registers the state and launches run(), which
 * calls the target, stores and reports an escaping error, marks the state finished and wakes the
 * waiters. A thread-local pointer set by run() lets code on that thread find its own stop flag and
 * name. Non-daemon threads are also listed in a process-wide set, on which shut-down can wait.
 */
#include "infrastructure/concurrency/new_threading.h"

#include <boost/stacktrace/frame.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "core/error/error_text.h"
#include "core/error/system_text.h"
#include "core/log/log.h"
#include "infrastructure/concurrency/error_description.h"
#include "infrastructure/ui/dialogs_port.h"

namespace velto {

// The mutex guards started, finished and error; stop_flag is atomic, so polling it takes no lock.
// The name, daemon, loop and on_error fields are set in the constructor and only read afterwards,
// which is why they are read without the lock.
struct StoppableThread::State {
  Target target;
  std::string name;
  bool daemon = false;
  bool loop = false;
  ThreadErrorHandler on_error;

  std::atomic<bool> stop_flag{false};
  mutable std::mutex mutex;
  mutable std::condition_variable finished_cv;
  bool started = false;
  bool finished = false;
  std::exception_ptr error;
};

namespace {

const std::shared_ptr<spdlog::logger>& new_threading_logger() {
  static const auto instance = log::get("velto.infrastructure.concurrency.new_threading");
  return instance;
}

// Null on a thread that run() is not serving. The pointer does not own the State; the shared_ptr
// held by the running thread keeps it alive.
thread_local StoppableThread::State* current_state = nullptr;

// Running non-daemon threads, for the wait at shut-down.
struct LiveThreads {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::shared_ptr<StoppableThread::State>> non_daemon;
};

LiveThreads& live_threads() {
  static auto* instance = new LiveThreads();  // threads may still end after static destruction began
  return *instance;
}

void report_error(const StoppableThread::State& state, const std::exception_ptr& error) {
  const auto description = describe_error(error);
  VLOG_ERROR(new_threading_logger(), "Ошибка в потоке {}: {}\n{}", state.name, description.message, description.traceback);
  const auto dialogs = dialogs::installed();
  if (state.on_error) {
    // Copied, so that a call posted for later does not depend on the State still existing.
    const auto handler = state.on_error;
    // When the post succeeds, nothing more is done here. Otherwise the handler runs on the failing
    // thread, and what it throws is logged, since an exception leaving a detached thread would
    // terminate the program.
    if (dialogs && dialogs->post_to_gui([handler, error] { handler(error); })) return;
    try {
      handler(error);
    } catch (...) {
      VLOG_ERROR(new_threading_logger(), "Ошибка в обработчике ошибки потока {}: {}", state.name, own_text(std::current_exception()));
    }
    return;
  }
  // With neither a handler nor dialogs, the log entry is the only report.
  if (!dialogs) return;
  const std::string text =
      "Ошибка в потоке " + (state.name.empty() ? std::string("неизвестный") : state.name) + ":\n" + own_text(error);
  dialogs->post_to_gui([dialogs, text] { dialogs->show_info("Ошибка", text); });
}

void run(const std::shared_ptr<StoppableThread::State>& state) {
  current_state = state.get();
  if (state->target) {
    try {
      // The flag is tested before the first call too, so a stop() that comes early enough skips
      // the target altogether. The try block encloses the loop, so one exception ends the
      // repetition.
      if (state->loop) {
        while (!state->stop_flag.load()) state->target();
      } else if (!state->stop_flag.load()) {
        state->target();
      }
    } catch (...) {
      const auto error = std::current_exception();
      {
        std::lock_guard lock(state->mutex);
        state->error = error;
      }
      report_error(*state, error);
    }
  }
  VLOG_INFO(new_threading_logger(), "Завершение потока {}", state->name);
  // A thread that has ended reads as stopped, even if stop() was never called.
  state->stop_flag.store(true);
  current_state = nullptr;
  state->target = nullptr;  // captured resources go with the thread, not with the last handle
  {
    std::lock_guard lock(state->mutex);
    // Set after the target is released, so a waiter woken by it finds the captured resources gone.
    // Changing it under the mutex keeps a waiter from missing the notification between its test
    // and its sleep.
    state->finished = true;
  }
  state->finished_cv.notify_all();
  if (!state->daemon) {
    auto& live = live_threads();
    std::lock_guard lock(live.mutex);
    live.non_daemon.erase(state);
    live.changed.notify_all();
  }
}

}  // namespace

StoppableThread::StoppableThread(Target target, std::string name, std::optional<bool> daemon, bool loop,
                                 ThreadErrorHandler on_error)
    : state_(std::make_shared<State>()) {
  state_->target = std::move(target);
  state_->name = std::move(name);
  // This runs on the creating thread, so current_state is the creator's state and not the new
  // thread's.
  state_->daemon = daemon.value_or(current_state != nullptr && current_state->daemon);
  state_->loop = loop;
  state_->on_error = std::move(on_error);
}

StoppableThread::~StoppableThread() = default;

void StoppableThread::start() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->started) throw std::logic_error("поток " + state_->name + " уже запущен");
    state_->started = true;
  }
  if (!state_->daemon) {
    auto& live = live_threads();
    std::lock_guard lock(live.mutex);
    // Registered before the launch: a very short thread could otherwise erase itself first and
    // leave an entry that nothing removes.
    live.non_daemon.insert(state_);
  }
  try {
    std::thread(run, state_).detach();
  } catch (...) {
    {
      std::lock_guard lock(state_->mutex);
      // No thread came into being, so the closing steps of run() are done here: waiters are let
      // through and the registration is undone. For a daemon the erase finds nothing.
      state_->finished = true;
    }
    auto& live = live_threads();
    std::lock_guard lock(live.mutex);
    live.non_daemon.erase(state_);
    throw;
  }
}

void StoppableThread::stop() { state_->stop_flag.store(true); }

bool StoppableThread::stopped() const { return state_->stop_flag.load(); }

bool StoppableThread::wait_for_completion(std::optional<double> timeout_seconds) const {
  std::unique_lock lock(state_->mutex);
  const auto done = [this] { return !state_->started || state_->finished; };
  if (!timeout_seconds) {
    state_->finished_cv.wait(lock, done);
    return true;
  }
  // Answers the condition as it stands at the time-out, so 0 seconds merely asks whether the
  // thread has ended.
  return state_->finished_cv.wait_for(lock, std::chrono::duration<double>(*timeout_seconds), done);
}

std::exception_ptr StoppableThread::get_exception() const {
  std::lock_guard lock(state_->mutex);
  return state_->error;
}

bool StoppableThread::has_exception() const { return get_exception() != nullptr; }

bool StoppableThread::is_alive() const {
  std::lock_guard lock(state_->mutex);
  return state_->started && !state_->finished;
}

const std::string& StoppableThread::name() const { return state_->name; }

bool StoppableThread::daemon() const { return state_->daemon; }

bool StoppableThread::check_stopped() { return current_state != nullptr && current_state->stop_flag.load(); }

std::string StoppableThread::current_name() { return current_state ? current_state->name : std::string(); }

int StoppableThread::wait_for_non_daemon_threads(double timeout_seconds) {
  auto& live = live_threads();
  std::unique_lock lock(live.mutex);
  // Each ending thread signals under this same mutex, and the wait ends early once the set is
  // empty. Threads still listed at the time-out keep running and are only counted.
  live.changed.wait_for(lock, std::chrono::duration<double>(timeout_seconds),
                        [&] { return live.non_daemon.empty(); });
  return static_cast<int>(live.non_daemon.size());
}

namespace detail {

std::string thread_name_for(const void* function_address) {
  if (function_address) {
    std::string name = system_text(boost::stacktrace::frame(function_address).name());
    // "velto::check_updates(std::string)" is cut to "velto::check_updates" and then to
    // "check_updates". The parameters must go first, because their types may contain "::" and
    // would win the search from the right.
    if (const auto args = name.find('('); args != std::string::npos) name.resize(args);
    if (const auto scope = name.rfind("::"); scope != std::string::npos) name.erase(0, scope + 2);
    if (!name.empty()) return name;
  }
  // Reached for a null address or when no name was found; the counter is shared by all threads and
  // the first number given is 1.
  static std::atomic<int> counter{0};
  return "Thread-" + std::to_string(++counter);
}

std::shared_ptr<StoppableThread> start_thread(StoppableThread::Target target, ThreadOptions options) {
  auto thread = std::make_shared<StoppableThread>(std::move(target), std::move(options.name), options.daemon,
                                                  options.loop, std::move(options.on_error));
  thread->start();
  // The caller may drop this handle at once, since the running thread holds the State itself.
  return thread;
}

}  // namespace detail
}  // namespace velto
