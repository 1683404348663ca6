#pragma once
// One run at a time per program process: a second start from any window is refused with
// "Выполнение уже запущено" while the first is alive.

#include <string_view>

namespace velto {

inline constexpr std::string_view MSG_RUN_ACTIVE = "Выполнение уже запущено";

class RunGuard {
 public:
  // Takes the process's run slot; `acquired()` is false when another run holds it.
  RunGuard();
  ~RunGuard();
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

  bool acquired() const { return acquired_; }
  // Whether a run holds the slot now.
  static bool active();

 private:
  bool acquired_;
};

}  // namespace velto
