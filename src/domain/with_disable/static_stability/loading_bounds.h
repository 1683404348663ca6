#pragma once
// What a trajectory asks of one loading (its step and number of iterations, from "ut_common") and the
// bounds the program puts on it: a loading makes at most kMaxLoadingSteps steps, and a step too small
// to cover one whole increment of the trajectory within them is refused before the loading starts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velto::rastr {
class RastrModelGostCalcStatic;
}

namespace velto::static_stability {

// About 15 ms a step on a model of the test size: a loading of one situation stays within minutes.
inline constexpr std::int64_t kMaxLoadingSteps = 10000;

struct TrajectorySettings {
  std::filesystem::path file;  // the .ut2 loaded into the model (the model file when none was)
  std::optional<double> step;
  std::optional<std::int64_t> iterations;

  // "«file» (шаг 0.1, итераций 100)".
  std::string describe() const;
  // The refusal of a step below 1 / kMaxLoadingSteps, naming the file; nothing for a sane step.
  std::optional<std::string> too_small_step() const;
};

TrajectorySettings read_trajectory_settings(rastr::RastrModelGostCalcStatic& rm);

}  // namespace velto::static_stability
