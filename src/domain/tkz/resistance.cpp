/*
 * Assembles the resistance record of a fault node and derives its two time constants.
 */
#include "domain/tkz/resistance.h"

#include "core/log/log.h"
#include "domain/tkz/tkz_formulas.h"

namespace velto::tkz {
namespace {

const auto& resistance_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.resistance");
  return log;
}

}  // namespace

Resistance make_resistance(double r1, double x1, double r2, double x2, double r0, double x0) {
  Resistance r{r1, x1, r2, x2, r0, x0};
  VLOG_DEBUG(resistance_logger(), "Расчет Ta прямой последовательности");
  // calculate_time_constant takes x before r, the reverse of the record's order. r2 and x2 are
  // stored without a time constant.
  r.Ta1 = calculate_time_constant(x1, r1);
  VLOG_DEBUG(resistance_logger(), "Расчет Ta нулевой последовательности");
  r.Ta0 = calculate_time_constant(x0, r0);
  return r;
}

}  // namespace velto::tkz
