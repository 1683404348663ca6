#pragma once
// Stoppable background threads. A stop is cooperative: `stop()` raises the thread's flag and work
// polls it with `StoppableThread::check_stopped()` between steps, without being handed the thread.
// An error escaping the work is caught on the thread, logged, kept, and reported through the
// thread's handler or the error dialog. The OS thread is detached at start and completion is
// signalled separately, so a thread that outlives its handle (a slow stop at shut-down) never
// brings the program down.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace velto {

class SupportsStop {
 public:
  virtual ~SupportsStop() = default;
  virtual void stop() = 0;
  virtual bool stopped() const = 0;
};

using ThreadErrorHandler = std::function<void(std::exception_ptr)>;

class StoppableThread final : public SupportsStop {
 public:
  using Target = std::function<void()>;

  // `daemon` unset takes the setting of the creating thread (not a daemon unless created on a
  // daemon stoppable thread). `loop` calls the target again and again until a stop is requested.
  StoppableThread(Target target, std::string name, std::optional<bool> daemon = std::nullopt, bool loop = false,
                  ThreadErrorHandler on_error = {});
  ~StoppableThread() override;
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;

  // Starts the thread; a thread is started once.
  void start();
  void stop() override;
  bool stopped() const override;
  // True when the thread has ended (at once when it is not running); otherwise waits up to
  // `timeout_seconds` (without limit when unset) and tells whether it has ended by then.
  bool wait_for_completion(std::optional<double> timeout_seconds = std::nullopt) const;
  std::exception_ptr get_exception() const;
  bool has_exception() const;
  bool is_alive() const;
  const std::string& name() const;
  bool daemon() const;

  // True when the calling thread is a stoppable thread whose stop was requested.
  static bool check_stopped();
  // Name of the calling stoppable thread, empty on any other thread.
  static std::string current_name();
  // Waits up to `timeout_seconds` for the running non-daemon threads; answers how many still run.
  static int wait_for_non_daemon_threads(double timeout_seconds);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

struct ThreadOptions {
  std::string name;                  // empty: the function's own name
  std::optional<bool> daemon;        // unset: the creating thread's setting
  bool loop = false;
  ThreadErrorHandler on_error;       // empty: the error dialog naming the thread
};

namespace detail {
// Name of the function at that address ("check_updates"), or a running "Thread-N".
std::string thread_name_for(const void* function_address);
std::shared_ptr<StoppableThread> start_thread(StoppableThread::Target target, ThreadOptions options);
}  // namespace detail

// Builds a stoppable thread around `function` (arguments bound by the caller), starts it and
// returns it. Without a name, a plain function names the thread after itself.
template <class F>
std::shared_ptr<StoppableThread> run_threading(F&& function, ThreadOptions options = {}) {
  if (options.name.empty()) {
    using Decayed = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Decayed> && std::is_function_v<std::remove_pointer_t<Decayed>>)
      options.name = detail::thread_name_for(reinterpret_cast<const void*>(function));
    else if constexpr (std::is_function_v<std::remove_reference_t<F>>)
      options.name = detail::thread_name_for(reinterpret_cast<const void*>(&function));
    else
      options.name = detail::thread_name_for(nullptr);
  }
  return detail::start_thread(StoppableThread::Target(std::forward<F>(function)), std::move(options));
}

}  // namespace velto
