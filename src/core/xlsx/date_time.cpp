#include "core/xlsx/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace velto::xlsx {
namespace {

using namespace std::chrono;

constexpr std::int64_t kMicrosPerDay = 86'400'000'000LL;

sys_days epoch(bool date1904) {
  return date1904 ? sys_days{1904y / January / 1} : sys_days{1899y / December / 30};
}

}  // namespace

std::string DateTime::to_string() const {
  char buffer[48];
  if (microsecond != 0)
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%06d", year, month, day, hour, minute, second,
                  microsecond);
  else
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

double to_serial(const DateTime& value, bool date1904) {
  const sys_days date{std::chrono::year{value.year} / value.month / value.day};
  double days = static_cast<double>((date - epoch(date1904)).count());
  // Before 1900-03-01 the 1900 system is one day behind because of its phantom leap day.
  if (!date1904 && date < sys_days{1900y / March / 1}) days -= 1;
  const double micros = ((value.hour * 60.0 + value.minute) * 60.0 + value.second) * 1e6 + value.microsecond;
  return days + micros / static_cast<double>(kMicrosPerDay);
}

DateTime from_serial(double serial, bool date1904) {
  // Spreadsheet programs keep times to the millisecond; finer digits of a serial are rounding noise.
  std::int64_t micros_total = std::llround(serial * static_cast<double>(kMicrosPerDay / 1000)) * 1000;
  std::int64_t days = micros_total / kMicrosPerDay;
  std::int64_t micros = micros_total % kMicrosPerDay;
  if (micros < 0) {
    micros += kMicrosPerDay;
    days -= 1;
  }
  // Serial 60 is the phantom 1900-02-29 and lands on 02-28; earlier serials are one day ahead.
  if (!date1904 && days < 60) days += 1;
  const year_month_day ymd{epoch(date1904) + std::chrono::days{days}};
  DateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(micros / 3'600'000'000LL);
  out.minute = static_cast<int>(micros / 60'000'000LL % 60);
  out.second = static_cast<int>(micros / 1'000'000LL % 60);
  out.microsecond = static_cast<int>(micros % 1'000'000LL);
  return out;
}

}  // namespace velto::xlsx
