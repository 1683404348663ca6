/*
 * Reads the step and iteration count of a trajectory from the model and decides whether the step
 * is large enough to be worth loading. Settings that cannot be read stay empty instead of raising
 * an error, and an empty step is not refused.
 */
#include "domain/with_disable/static_stability/loading_bounds.h"

#include <cmath>

#include "core/text/number_text.h"
#include "core/text/path_text.h"
#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"

namespace velto::static_stability {
namespace {

// Takes the value from the first row, so the caller must have made sure the table is not empty. A
// missing column, an empty cell, an infinity and a NaN all give nothing.
std::optional<double> ut_common_number(rastr::RastrTable& table, const std::string& column) {
  if (!table.check_field(column, false)) return std::nullopt;
  const Value value = table.cols()(column).z(0);
  if (is_empty(value)) return std::nullopt;
  const double number = as_double(value);
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::string setting_text(std::optional<double> number) { return number ? text::float_repr(*number) : std::string("не задан"); }

}  // namespace

std::string TrajectorySettings::describe() const {
  return "«" + text::path_text(file.filename()) + "» (шаг " + setting_text(step) + ", итераций " +
         (iterations ? std::to_string(*iterations) : std::string("не задано")) + ")";
}

std::optional<std::string> TrajectorySettings::too_small_step() const {
  // A step of 0.00005 covers 0.5 of an increment in 10000 steps and is refused, while 0.1 covers
  // 1000. A missing, zero or negative step is not judged here.
  if (!step || *step <= 0 || *step * static_cast<double>(kMaxLoadingSteps) >= 1.0) return std::nullopt;
  return "Утяжеление не выполнено: шаг " + text::float_repr(*step) + " траектории «" + text::path_text(file) +
         "» слишком мал — за " + std::to_string(kMaxLoadingSteps) +
         " шагов (наибольшее число шагов одного утяжеления) не пройти и одного приращения траектории; задайте шаг не меньше " +
         text::float_repr(1.0 / static_cast<double>(kMaxLoadingSteps)) + ". Предел не достигнут";
}

TrajectorySettings read_trajectory_settings(rastr::RastrModelGostCalcStatic& rm) {
  TrajectorySettings settings;
  settings.file = rm.fl.loaded_file("ut2");
  if (settings.file.empty()) settings.file = rm.nm().path_file;
  if (rm.tb->find("ut_common") < 0) return settings;
  rastr::RastrTable common = (*rm.tb)("ut_common");
  if (common.size() == 0) return settings;
  settings.step = ut_common_number(common, "step");
  // The cap keeps a huge number within the range of int64, where the cast would otherwise be
  // undefined. A fraction is cut off.
  if (const auto iterations = ut_common_number(common, "iter"))
    settings.iterations = static_cast<std::int64_t>(std::min(*iterations, 9e18));
  return settings;
}

}  // namespace velto::static_stability
