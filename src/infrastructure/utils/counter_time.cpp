/*
 * Reads the clock once at the start, derives the folder name from that moment, and later measures
 * elapsed time with the same clock.
 */
#include "infrastructure/utils/counter_time.h"

#include <fmt/format.h>

#include "core/text/local_time.h"
#include "infrastructure/config/app_info.h"

namespace velto {
namespace {

std::string run_folder_name(std::chrono::system_clock::time_point moment) {
  using namespace std::chrono;
  // Rounding down keeps the remainder within 0 to 999999 microseconds, so the division gives 0 to
  // 99: 47000 becomes "04".
  const auto whole = floor<seconds>(moment);
  const auto micros = duration_cast<microseconds>(moment - whole).count();
  return fmt::format("{}.{:02d}", text::format_local_time(whole, DATE_FORMAT), micros / 10000);
}

}  // namespace

CounterTime::CounterTime(Clock clock) : clock_(std::move(clock)) {
  // Reads the member, since the parameter has already been moved from.
  time_start = std::chrono::time_point_cast<std::chrono::microseconds>(clock_());
  info_start = run_folder_name(time_start);
}

std::string CounterTime::start_name(int later) const {
  // The shift carries over: from 09.99, one step gives 10.00.
  return run_folder_name(time_start + std::chrono::milliseconds(10) * later);
}

std::string CounterTime::get_info() const {
  using namespace std::chrono;
  // A clock set back during the run counts as no time.
  const long long total = std::max<long long>(0, duration_cast<seconds>(clock_() - time_start).count());
  // 3725 seconds split into 1, 2 and 5.
  const long long hours = total / 3600;
  const long long minutes = total % 3600 / 60;
  const long long secs = total % 60;
  std::string parts;
  if (hours != 0) parts += fmt::format("{} ч ", hours);
  if (minutes != 0) parts += fmt::format("{} мин ", minutes);
  parts += fmt::format("{} сек", secs);
  return "Затрачено " + parts + ".";
}

}  // namespace velto
