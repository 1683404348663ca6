/*
 * Evaluates polynomial load shares together with their slopes multiplied by u, the form that a
 * Jacobian column in relative voltage change can add directly.
 */
#include "engine/regime/load_characteristic.h"

namespace velto::engine {

namespace {

constexpr double kImpedanceBelow = 0.7;

struct Polynomial {
  double a0, a1, a2;
  double at(double u) const { return a0 + (a1 + a2 * u) * u; }
  double u_derivative(double u) const { return (a1 + 2 * a2 * u) * u; }
};

constexpr Polynomial kActive{0.83, -0.3, 0.47};
constexpr Polynomial kReactive1{3.7, -7.0, 4.3};
constexpr Polynomial kReactive2{4.9, -10.1, 6.2};

void evaluate(const Polynomial& poly, double u, double& share, double& u_derivative) {
  if (u >= kImpedanceBelow) {
    share = poly.at(u);
    u_derivative = poly.u_derivative(u);
  } else {
    const double ratio = u / kImpedanceBelow;
    share = poly.at(kImpedanceBelow) * ratio * ratio;
    // The square law gives u·df/du = 2·f. The slope jumps at 0.7 though the share does not: active
    // power has 1.7006 just below and 0.2506 at 0.7.
    u_derivative = 2 * share;
  }
}

}  // namespace

LoadShare dependent_load_share(std::int64_t characteristic, double u) {
  LoadShare share;
  evaluate(kActive, u, share.p, share.p_du);
  evaluate(characteristic == 1 ? kReactive1 : kReactive2, u, share.q, share.q_du);
  return share;
}

}  // namespace velto::engine
