/*
 * Filters numbers read from a calculated regime before they are stored. accepted passes a
 * plausible number on and sends any other number to report_refused, which writes one message both
 * to the log and to the run's final messages.
 */
#include "domain/calc/calculated_value_guard.h"

#include <cmath>
#include <string>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::calc_values {
namespace {

const auto& calculated_value_guard_logger() {
  static const auto log = velto::log::get("velto.domain.calc.calculated_value_guard");
  return log;
}

}  // namespace

// The limit is inclusive and ignores the sign: -1e6 passes, 1000001 does not.
bool plausible(double value) { return std::isfinite(value) && std::fabs(value) <= kPlausibleLimit; }

std::optional<double> accepted(const Value& value, const ValueOrigin& origin) {
  // Cells that hold no number leave here without a report, so only real numbers can cause a
  // warning.
  if (!is_number(value)) return std::nullopt;
  const double number = as_double(value);
  if (plausible(number)) return number;
  report_refused(number, origin);
  return std::nullopt;
}

void report_refused(double value, const ValueOrigin& origin) {
  // The ending tells an infinite or NaN value from a finite one beyond the limit.
  const std::string message = "СРС " + std::string(origin.situation) + ": " + std::string(origin.quantity) + " «" +
                              std::string(origin.element) + "» = " + text::float_repr(value) +
                              (std::isfinite(value) ? " — вне возможных значений" : " — не число") +
                              ", значение не сохранено";
  VLOG_WARN(calculated_value_guard_logger(), "{}: {}", origin.source, message);
  CalcMessagesCollector::add(CATEGORY_WARNING, origin.source, message);
}

}  // namespace velto::calc_values
