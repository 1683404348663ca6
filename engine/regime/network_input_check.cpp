/*
 * Scans the tables in order and stops at the first fault, which the returned failure names; the
 * two checks share no state and can run in either order.
 */
#include "engine/regime/network_input_check.h"

#include <fmt/format.h>

#include <cmath>
#include <initializer_list>
#include <unordered_set>

namespace velto::engine {
namespace {

// An infinity is refused just like a NaN; an empty list would pass.
bool network_input_finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

// Nodes out of service count too, so this refuses the same repeats as NetworkStructure::build,
// with the same text.
Outcome first_repeated_node(const Network& network) {
  std::unordered_set<std::int64_t> seen;
  seen.reserve(network.nodes.size() * 2);
  for (const auto& n : network.nodes)
    if (!seen.insert(n.number).second) return Outcome::failure(fmt::format("узел {} задан более одного раза", n.number));
  return Outcome::success();
}

Outcome first_non_number(const Network& network) {
  for (const auto& n : network.nodes) {
    if (n.in_service && !network_input_finite({n.nominal_kv, n.load_mw, n.load_mvar, n.gen_mw, n.gen_mvar, n.setpoint_kv,
                                               n.qmin, n.qmax, n.shunt_g_us, n.shunt_b_us, n.voltage_kv, n.angle_deg}))
      return Outcome::failure(fmt::format("узел {}: нечисловое значение в исходных данных", n.number));
  }
  for (const auto& b : network.branches) {
    // A branch open at one end is still checked; a state such as 5 maps to Off, so its values are
    // skipped.
    if (branch_state_of(b.state) != BranchState::Off &&
        !network_input_finite({b.r_ohm, b.x_ohm, b.g_us, b.b_us, b.ratio, b.ratio_im}))
      return Outcome::failure(
          fmt::format("ветвь {}-{}-{}: нечисловое значение в исходных данных", b.from, b.to, b.parallel));
  }
  for (const auto& g : network.generators) {
    if (g.in_service && !network_input_finite({g.p_mw, g.qmin_mvar, g.qmax_mvar}))
      return Outcome::failure(fmt::format("генератор {}: нечисловое значение в исходных данных", g.number));
  }
  return Outcome::success();
}

}  // namespace velto::engine
