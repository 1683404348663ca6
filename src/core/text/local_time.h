#pragma once
// A moment as local wall-clock time in a strftime format ("%Y_%m_%d %H_%M_%S").

#include <chrono>
#include <ctime>
#include <string>

namespace velto::text {

std::tm local_time(std::time_t moment);
// The same moment in UTC.
std::tm utc_time(std::time_t moment);
// Whole seconds of the moment in the format; at most 255 bytes.
std::string format_local_time(std::chrono::system_clock::time_point moment, const char* format);

}  // namespace velto::text
