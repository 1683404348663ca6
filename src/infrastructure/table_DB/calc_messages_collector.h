#pragma once
// The final messages of a run: notices for the user that code of any part reports with a
// category and a source instead of showing a dialog. Each process buffers its own, without
// repeats, and appends them to "Calc_Messages" when it flushes. The runner empties the table when
// a run starts and flushes in the main process when it ends; what a child process adds is written
// only by that child's own flush, which its per-model function runs through flush_after.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velto {

inline constexpr std::string_view CATEGORY_ERROR = "Ошибка";
inline constexpr std::string_view CATEGORY_WARNING = "Предупреждение";
inline constexpr std::string_view CATEGORY_INFO = "Информация";

class CalcMessagesCollector {
 public:
  CalcMessagesCollector() = delete;

  // Buffers the message with the current UTC time, unless saving is off or the same (category,
  // source, message) is buffered already.
  static void add(std::string_view category, std::string_view source, std::string_view message);
  // Empties the buffer and leaves "Calc_Messages" existing and empty.
  static void begin_session();
  // Appends the buffered messages to "Calc_Messages" and empties the buffer; saving is on again
  // afterwards. A failed write propagates and keeps the buffer and the flag as they were.
  static void flush();
  // Runs the work, then flushes, also when the work fails: the messages a child process added
  // before its failure reach the table. The work's error is what propagates (a failed flush on
  // that path is logged).
  static void flush_after(const std::function<void()>& work);
  // Empties the buffer without writing; saving is on again.
  static void clear();
  static std::size_t count();
  static void enable_saving(bool enabled = true);
  static bool is_enabled();
};

// The moment as stored in "Время": UTC in ISO 8601, microseconds only when not zero, "+00:00".
std::string utc_iso_time_now();

}  // namespace velto
