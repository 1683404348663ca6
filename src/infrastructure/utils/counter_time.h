#pragma once
// The run timer: started when a run begins, it names the run folder after that moment and writes the
// elapsed-time text that ends the run.

#include <chrono>
#include <functional>
#include <string>

namespace velto {

class CounterTime {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Starts now; tests pass their own clock.
  explicit CounterTime(Clock clock = [] { return std::chrono::system_clock::now(); });

  // Moment of the start (wall clock, microseconds).
  std::chrono::system_clock::time_point time_start;
  // The start as local time in DATE_FORMAT, ".", and the hundredths of a second as two digits:
  // "2024-03-05 14_07_09.04".
  std::string info_start;

  // The run-folder name of the start moved on by `later` hundredths of a second: the names a run
  // takes instead when another run holds its own.
  std::string start_name(int later) const;

  // "Затрачено 1 ч 2 мин 5 сек.": hours and minutes when not zero, whole seconds always.
  std::string get_info() const;

 private:
  Clock clock_;
};

}  // namespace velto
