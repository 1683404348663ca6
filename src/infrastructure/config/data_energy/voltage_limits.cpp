/*
 * Multiplies a nominal voltage by a factor chosen by its range and rounds to a tenth; calc_umax_av
 * builds on the already rounded calc_umax.
 */
#include "infrastructure/config/data_energy/voltage_limits.h"

#include "core/text/number_text.h"

namespace velto {
namespace {

double to_tenth(double product) { return text::round_half_even(product, 1); }

}  // namespace

double calc_umin(double uhom) { return uhom > 100 ? to_tenth(uhom * 1.15 * 0.7) : 0.0; }

double calc_umin_av(double uhom) { return uhom > 100 ? to_tenth(uhom * 1.1 * 0.7) : 0.0; }

double calc_umax(double uhom) {
  // 750 also passes the next test, so it must come first.
  if (uhom == 750) return to_tenth(uhom * 1.0493);
  if (uhom > 400) return to_tenth(uhom * 1.05);
  if (uhom == 330) return to_tenth(uhom * 1.1);
  if (uhom > 50 && uhom < 300) return to_tenth(uhom * 1.1455);
  if (uhom < 50) return to_tenth(uhom * 1.2);
  return 0.0;
}

// For 110, 126.005 rounds to 126.0, then 126.0 × 1.1 gives 138.6.
double calc_umax_av(double uhom) { return uhom > 100 ? to_tenth(calc_umax(uhom) * 1.1) : 0.0; }

}  // namespace velto
