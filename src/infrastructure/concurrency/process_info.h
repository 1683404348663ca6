#pragma once
// Progress of a run as the progress bar shows it: the phase and how many model processes are done.
// Written by the run's worker thread and the GUI thread, read by the progress thread; every read
// sees one consistent state (the state is copied under a mutex).

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto {

enum class StatusProcess { START_MAIN, START_MULTIPROCESS, END_MULTIPROCESS, END_MAIN };

// "START_MAIN", ... (the stored key).
std::string_view status_process_name(StatusProcess status);
// "Подготовка", ... (what the progress bar shows).
std::string_view status_process_text(StatusProcess status);

struct ProcessState {
  using Clock = std::chrono::steady_clock;

  int number_completed = 0;  // children waited for so far
  int count_processes = 1;   // model files of the run
  int batch_size = 1;        // children started at once
  StatusProcess status = StatusProcess::START_MAIN;
  std::optional<Clock::time_point> start_time;  // unset: not started

  // Done × 100 / total, the fraction dropped; 0 for an empty run.
  int percent_completed() const;
  // Seconds left on the assumption that the children of a chunk finish together; unset while
  // there is nothing to go by (nothing done, one chunk only, no whole chunk done yet).
  std::optional<long long> remaining_seconds(Clock::time_point now) const;
  // "Выполнено 5 из 10 РМ [50%]", followed by "  ≈ 4м 0с осталось" when a remaining time is known.
  std::string message(Clock::time_point now) const;
};

// "4м 0с" from 60 s up, "45с" below.
std::string remaining_time_text(long long seconds);

class ProcessInfo {
 public:
  ProcessInfo() = delete;

  static void reset(int count_processes = 1, int batch_size = 1, int number_completed_processes = 0,
                    StatusProcess status = StatusProcess::START_MULTIPROCESS);
  static void plus_one();
  static int percent_completed_processes();
  // (message, percent).
  static std::pair<std::string, int> get_info();
  static StatusProcess status();
  static void set_status(StatusProcess status);
  // A consistent copy of the whole state.
  static ProcessState state();
};

}  // namespace velto
