/*
 * Holds the progress counters of this process and turns them into a percentage, a time estimate
 * and a line of text. A reset starts the clock and sets the totals, after which each finished
 * child adds one. Readers copy the state under the mutex and do the arithmetic on the copy, so
 * they never hold up the writer while formatting.
 */
#include "infrastructure/concurrency/process_info.h"

#include <mutex>

#include "core/log/log.h"

namespace velto {
namespace {

const std::shared_ptr<spdlog::logger>& process_info_logger() {
  static const auto instance = log::get("velto.infrastructure.concurrency.new_process");
  return instance;
}

struct Shared {
  std::mutex mutex;
  ProcessState state;
  StatusProcess status = StatusProcess::START_MAIN;
};

Shared& shared() {
  static Shared instance;
  return instance;
}

}  // namespace

std::string_view status_process_name(StatusProcess status) {
  switch (status) {
    case StatusProcess::START_MAIN: return "START_MAIN";
    case StatusProcess::START_MULTIPROCESS: return "START_MULTIPROCESS";
    case StatusProcess::END_MULTIPROCESS: return "END_MULTIPROCESS";
    case StatusProcess::END_MAIN: return "END_MAIN";
  }
  return "";
}

std::string_view status_process_text(StatusProcess status) {
  switch (status) {
    case StatusProcess::START_MAIN: return "Подготовка";
    case StatusProcess::START_MULTIPROCESS: return "Выполнение действий с РМ";
    case StatusProcess::END_MULTIPROCESS: return "Обработка результатов";
    case StatusProcess::END_MAIN: return "Завершение выполнения задания";
  }
  return "";
}

int ProcessState::percent_completed() const {
  // Guards the division below.
  if (count_processes == 0) return 0;
  // Multiplied in long long so that a large count cannot overflow int. For 2 of 3 this gives 200 /
  // 3 = 66.
  return static_cast<int>(static_cast<long long>(number_completed) * 100 / count_processes);
}

// With 10 files, 4 at a time, and 5 done after 60 s, one whole chunk is done (5 / 4), so a chunk
// costs 60 s. There are (10 + 3) / 4 = 3 chunks in all, 2 are left, and the result is 120.
std::optional<long long> ProcessState::remaining_seconds(Clock::time_point now) const {
  if (number_completed <= 0 || !start_time) return std::nullopt;
  if (count_processes <= batch_size || batch_size <= 0) return std::nullopt;
  const double elapsed = std::chrono::duration<double>(now - *start_time).count();
  if (elapsed <= 0) return std::nullopt;
  const int chunks_done = number_completed / batch_size;
  // Also keeps the division below from a zero divisor.
  if (chunks_done == 0) return std::nullopt;
  const double per_chunk = elapsed / chunks_done;
  const int chunks_all = (count_processes + batch_size - 1) / batch_size;
  const int chunks_left = chunks_all - chunks_done;
  // Reached when the last chunk is full and done, for example 8 of 8 by 4.
  if (chunks_left <= 0) return std::nullopt;
  return static_cast<long long>(chunks_left * per_chunk);
}

std::string remaining_time_text(long long seconds) {
  if (seconds >= 60) return std::to_string(seconds / 60) + "м " + std::to_string(seconds % 60) + "с";
  return std::to_string(seconds) + "с";
}

std::string ProcessState::message(Clock::time_point now) const {
  std::string text = "Выполнено " + std::to_string(number_completed) + " из " + std::to_string(count_processes) +
                     " РМ [" + std::to_string(percent_completed()) + "%]";
  // A finished run gets no estimate, even if its last chunk was a short one.
  if (number_completed < count_processes) {
    if (const auto left = remaining_seconds(now)) text += "  ≈ " + remaining_time_text(*left) + " осталось";
  }
  return text;
}

void ProcessInfo::reset(int count_processes, int batch_size, int number_completed_processes, StatusProcess status) {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  // The start time is taken here, so the estimate counts from the last reset.
  s.state = ProcessState{number_completed_processes, count_processes, batch_size, status, ProcessState::Clock::now()};
  s.status = status;
}

void ProcessInfo::plus_one() {
  auto& s = shared();
  int done = 0;
  int total = 0;
  {
    // The numbers are copied out under the lock and logged after it, so logging does not delay the
    // readers.
    std::lock_guard lock(s.mutex);
    done = ++s.state.number_completed;
    total = s.state.count_processes;
  }
  VLOG_DEBUG(process_info_logger(), "Завершён процесс. Текущее количество: {}/{}", done, total);
}

int ProcessInfo::percent_completed_processes() { return state().percent_completed(); }

std::pair<std::string, int> ProcessInfo::get_info() {
  // One snapshot serves both values, so the text and the percentage cannot disagree.
  const auto snapshot = state();
  return {snapshot.message(ProcessState::Clock::now()), snapshot.percent_completed()};
}

StatusProcess ProcessInfo::status() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  return s.status;
}

void ProcessInfo::set_status(StatusProcess status) {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  s.status = status;
}

ProcessState ProcessInfo::state() {
  auto& s = shared();
  std::lock_guard lock(s.mutex);
  return s.state;
}

}  // namespace velto
