/*
 * Checks the run folder name and the elapsed-time text that CounterTime builds from an injected
 * clock. Each test builds a ManualClock, hands it over through as_clock() and, for elapsed time,
 * moves it after the timer has been constructed, so no test has to sleep.
 */
#include "infrastructure/utils/counter_time.h"

#include <gtest/gtest.h>

#include <ctime>

namespace velto {
namespace {

using namespace std::chrono;

// A clock that stands still until moved.
struct ManualClock {
  system_clock::time_point now;
  CounterTime::Clock as_clock() {
    // The lambda keeps a pointer to this object, so later changes of now are seen, and the
    // ManualClock must outlive the timer that reads it.
    return [this] { return now; };
  }
};

system_clock::time_point local_moment(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // A negative value lets mktime work out daylight saving itself; a fixed one could shift the
  // hour.
  tm.tm_isdst = -1;
  return system_clock::from_time_t(std::mktime(&tm));
}

TEST(CounterTime, NamesTheRunFolderWithHundredths) {
  // Hundredths are cut, not rounded: 46000 microseconds are 4.6 hundredths and give .04, and
  // 999999 stays .99 without carrying into the next second.
  const struct {
    int micros;
    const char* name;
  } cases[] = {
      {46000, "2024-03-05 14_07_09.04"}, {0, "2024-03-05 14_07_09.00"}, {999999, "2024-03-05 14_07_09.99"},
      {9999, "2024-03-05 14_07_09.00"},  {10000, "2024-03-05 14_07_09.01"},
  };
  for (const auto& c : cases) {
    ManualClock clock{local_moment(2024, 3, 5, 14, 7, 9) + microseconds(c.micros)};
    const CounterTime timer(clock.as_clock());
    EXPECT_EQ(timer.info_start, c.name);
    EXPECT_EQ(timer.time_start, clock.now);
  }
}

TEST(CounterTime, ElapsedTimeTexts) {
  // Zero hours and minutes are left out while seconds stay, 26 hours do not turn into days, and a
  // clock set back reads as 0 seconds.
  const struct {
    milliseconds elapsed;
    const char* text;
  } cases[] = {
      {milliseconds(700), "Затрачено 0 сек."},
      {seconds(59) + milliseconds(999), "Затрачено 59 сек."},
      {minutes(2) + seconds(5), "Затрачено 2 мин 5 сек."},
      {hours(1) + minutes(2) + seconds(5), "Затрачено 1 ч 2 мин 5 сек."},
      {hours(1) + seconds(5), "Затрачено 1 ч 5 сек."},
      {hours(26), "Затрачено 26 ч 0 сек."},
      {milliseconds(-3000), "Затрачено 0 сек."},
  };
  for (const auto& c : cases) {
    ManualClock clock{system_clock::now()};
    const CounterTime timer(clock.as_clock());
    clock.now += c.elapsed;
    EXPECT_EQ(timer.get_info(), c.text);
  }
}

}  // namespace
}  // namespace velto
