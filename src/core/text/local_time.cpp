/*
 * Breaks a moment into calendar fields, local or UTC, using the platform calls that fill the
 * caller's struct, and formats the local ones with strftime.
 */
#include "core/text/local_time.h"

namespace velto::text {

std::tm local_time(std::time_t moment) {
  std::tm out{};
#ifdef _WIN32
  localtime_s(&out, &moment);
#else
  localtime_r(&moment, &out);
#endif
  return out;
}

std::tm utc_time(std::time_t moment) {
  std::tm out{};
#ifdef _WIN32
  gmtime_s(&out, &moment);
#else
  gmtime_r(&moment, &out);
#endif
  return out;
}

std::string format_local_time(std::chrono::system_clock::time_point moment, const char* format) {
  const std::tm tm = local_time(std::chrono::system_clock::to_time_t(moment));
  char buffer[256];
  // strftime returns 0 when the result does not fit, which gives an empty string.
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, length);
}

}  // namespace velto::text
