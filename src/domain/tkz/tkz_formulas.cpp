/*
 * Turns the reactance and resistance of a fault into the time constant Ta, the quantity the other
 * three functions take as their ta argument next to the current and the fault duration. The
 * functions share nothing but the logger, which is created on first use.
 */
#include "domain/tkz/tkz_formulas.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/log/log.h"
#include "core/text/number_text.h"

namespace velto::tkz {
namespace {

const auto& tkz_formulas_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.tkz_formulas");
  return log;
}

constexpr double kFrequency = 50.0;
constexpr double kZeroResistance = 0.0001;

}  // namespace

double calculate_time_constant(double x, double r) {
  if (r == 0) {
    VLOG_WARN(tkz_formulas_logger(), "Активное сопротивление (R) не может быть равно нулю. Исправлено на 0.0001");
    r = kZeroResistance;
  }
  // The absolute value keeps Ta non-negative when x and r differ in sign. For x = 10 and r = 1 it
  // gives 10 / 314.16 ≈ 0.0318 s.
  const double ta = std::abs(x / (2 * std::numbers::pi * kFrequency * r));
  VLOG_DEBUG(tkz_formulas_logger(), "Ta = {}", text::float_repr(ta));
  return ta;
}

double calculate_shock_current2(double i_ka, double ta) {
  // Ta = 0.0318 gives κ = 1 + e^(−0.314) ≈ 1.73. The branch also keeps a zero Ta out of the
  // division.
  const double kappa = ta > 0 ? 1 + std::exp(-1 / (100 * ta)) : 1.0;
  const double shock = kappa * std::numbers::sqrt2 * i_ka;
  VLOG_DEBUG(tkz_formulas_logger(), "iуд = {}", text::float_repr(shock));
  return shock;
}

double calculate_thermal_impulse(double i_ka, double time_kz, double ta) {
  const double aperiodic = ta > 0 ? ta * (1 - std::exp(-2 * time_kz / ta)) : 0.0;
  const double b = i_ka * i_ka * (time_kz + aperiodic);
  VLOG_DEBUG(tkz_formulas_logger(), "Bтерм = {}", text::float_repr(b));
  return b;
}

double calculate_thermal_equivalent_current(double i_ka, double time_kz, double ta) {
  try {
    // NaN compares false with everything, so the checks below would let it through into the
    // result.
    if (std::isnan(i_ka) || std::isnan(time_kz) || std::isnan(ta)) throw std::domain_error("значение не является числом");
    if (time_kz == 0) throw std::domain_error("деление на ноль (время отключения)");
    if (ta == 0) throw std::domain_error("деление на ноль (постоянная времени)");
    const double root = 1 + (ta / time_kz) * (1 - std::exp(-2 * time_kz / ta));
    if (root < 0) throw std::domain_error("корень из отрицательного числа");
    return i_ka * std::sqrt(root);
  } catch (const std::exception& e) {
    VLOG_ERROR(tkz_formulas_logger(), "Ошибка при расчете термического эквивалентного тока[I_kA={}, time_kz={}, ta={}]: {}",
               text::float_repr(i_ka), text::float_repr(time_kz), text::float_repr(ta), e.what());
    return 0.0;
  }
}

}  // namespace velto::tkz
