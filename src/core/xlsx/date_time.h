#pragma once
// Calendar date and time of a cell, and the workbook serial numbers Excel stores for them.

#include <cstdint>
#include <string>

namespace velto::xlsx {

struct DateTime {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int microsecond = 0;

  bool has_time() const { return hour != 0 || minute != 0 || second != 0 || microsecond != 0; }
  // "2024-01-05 00:00:00" (".250000" added when there are microseconds).
  std::string to_string() const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// Serial number of a date: days since the workbook's epoch with the time as the fraction.
// The 1900 system counts the non-existent 1900-02-29 as day 60, like Excel.
double to_serial(const DateTime& value, bool date1904 = false);
// Date of a serial number (rounded to the millisecond); serial 60 of the 1900 system gives 1900-02-28.
DateTime from_serial(double serial, bool date1904 = false);

}  // namespace velto::xlsx
