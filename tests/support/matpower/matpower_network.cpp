/*
 * Turns per-unit case rows into an engine network in physical units, in three passes whose order
 * matters. Nodes come first, because branches take their nominal voltages from the finished nodes
 * through the bus_at index. Branches follow, and transformers add part of their charging to node
 * shunts that the first pass has already set. Generators come last, since whether a unit's Q goes
 * into its node depends on the tip chosen for that node.
 */
#include "support/matpower/matpower_network.h"

#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <unordered_map>

namespace velto::test {

using engine::Network;

Network to_network(const MatpowerCase& c) {
  Network net;
  const double s = c.base_mva;
  std::unordered_map<long long, std::size_t> bus_at;
  for (std::size_t i = 0; i < c.bus.size(); ++i) bus_at[static_cast<long long>(c.bus[i][mp::BUS_I])] = i;

  // The first in-service generator of a bus gives its voltage set point.
  std::map<long long, double> setpoint;
  for (const auto& g : c.gen)
    if (g[mp::GEN_STATUS] > 0) setpoint.emplace(static_cast<long long>(g[mp::GEN_BUS]), g[mp::VG]);

  // Nodes keep the row order of the bus matrix, so a position stored in bus_at is valid for both
  // c.bus and net.nodes.
  net.nodes.resize(c.bus.size());
  for (std::size_t i = 0; i < c.bus.size(); ++i) {
    const auto& b = c.bus[i];
    auto& n = net.nodes[i];
    const auto number = static_cast<long long>(b[mp::BUS_I]);
    const double kv = b[mp::BASE_KV] > 0 ? b[mp::BASE_KV] : kCommonBaseKv;
    const int type = static_cast<int>(b[mp::BUS_TYPE]);
    const auto sp = setpoint.find(number);
    n.number = number;
    n.nominal_kv = kv;
    n.in_service = type != 4;
    // A type 2 bus keeps voltage control only if the set point map has an entry for it; otherwise
    // it falls to 1 and is solved as a load node.
    n.tip = type == 3 ? 0 : (type == 2 && sp != setpoint.end() ? 2 : 1);
    n.load_mw = b[mp::PD];
    n.load_mvar = b[mp::QD];
    // GS is MW at 1 p.u. voltage, so dividing by kV² gives siemens and 1e6 makes it µS: 10 MW at
    // 100 kV is 10 / 10000 · 1e6 = 1000 µS.
    n.shunt_g_us = b[mp::GS] / (kv * kv) * 1e6;
    // The sign flips because BS counts injected Mvar as positive, while a capacitive susceptance
    // is negative here, as it is for the branch charging below.
    n.shunt_b_us = -b[mp::BS] / (kv * kv) * 1e6;
    n.setpoint_kv = sp != setpoint.end() && n.tip != 1 ? sp->second * kv : 0.0;
    n.area = static_cast<long long>(b[mp::BUS_AREA]);
    n.territory = static_cast<long long>(b[mp::ZONE]);
    n.voltage_kv = b[mp::VM] * kv;
    n.angle_deg = b[mp::VA];
  }

  std::map<std::pair<long long, long long>, long long> parallels;
  net.branches.resize(c.branch.size());
  for (std::size_t k = 0; k < c.branch.size(); ++k) {
    const auto& row = c.branch[k];
    auto& br = net.branches[k];
    const auto f = static_cast<long long>(row[mp::F_BUS]);
    const auto t = static_cast<long long>(row[mp::T_BUS]);
    // at() throws std::out_of_range when a branch names a bus that is not in the bus matrix.
    const double kf = net.nodes[bus_at.at(f)].nominal_kv;
    const double kt = net.nodes[bus_at.at(t)].nominal_kv;
    br.from = f;
    br.to = t;
    // The key is directed, so 1-2 and 2-1 are counted separately; three rows 1-2 get 0, 1 and 2.
    br.parallel = parallels[{f, t}]++;
    br.state = row[mp::BR_STATUS] > 0 ? 0 : 1;
    const double tap = row[mp::TAP] != 0 ? row[mp::TAP] : 1.0;
    const double shift = row[mp::SHIFT] * std::numbers::pi / 180.0;
    // The raw TAP column is tested, not the tap defaulted above, so an explicit tap of 1 still
    // makes a transformer while 0 leaves a line.
    const bool transformer = row[mp::TAP] != 0 || row[mp::SHIFT] != 0 || kf != kt;
    const double charging = row[mp::BR_B];
    if (transformer) {
      // With equal base voltages, tap 1 and shift 30° this gives 0.866 - 0.5j: the case's shift
      // enters with the opposite sign.
      const std::complex<double> k = 1.0 / std::polar(tap, shift) * (kt / kf);
      const double tap2 = tap * tap;
      br.ratio = k.real();
      br.ratio_im = k.imag();
      br.r_ohm = row[mp::BR_R] * tap2 * kf * kf / s;
      br.x_ohm = row[mp::BR_X] * tap2 * kf * kf / s;
      br.b_us = -(charging / 2) / tap2 * s / (kf * kf) * 1e6;
      // Added rather than assigned, because the node may already hold its own shunt and the halves
      // of other transformers.
      net.nodes[bus_at.at(t)].shunt_b_us += -(charging / 2) * s / (kt * kt) * 1e6;
    } else {
      br.r_ohm = row[mp::BR_R] * kf * kf / s;
      br.x_ohm = row[mp::BR_X] * kf * kf / s;
      br.b_us = -charging * s / (kf * kf) * 1e6;
    }
  }

  // One generator per gen row, including those out of service, so index g means the same unit in
  // both; to_short_circuit_inputs relies on this to find ratings.
  net.generators.resize(c.gen.size());
  for (std::size_t g = 0; g < c.gen.size(); ++g) {
    const auto& row = c.gen[g];
    auto& gen = net.generators[g];
    gen.number = static_cast<long long>(g + 1);
    gen.node = static_cast<long long>(row[mp::GEN_BUS]);
    gen.in_service = row[mp::GEN_STATUS] > 0;
    gen.p_mw = row[mp::PG];
    gen.pmin_mw = row[mp::PMIN];
    gen.pmax_mw = row[mp::PMAX];
    gen.qmin_mvar = -kWideOpenMvar;
    gen.qmax_mvar = kWideOpenMvar;
    gen.q_mvar = row[mp::QG];
  }
  // Generators of load buses inject their fixed Q through the node.
  for (const auto& row : c.gen) {
    if (row[mp::GEN_STATUS] <= 0) continue;
    auto& n = net.nodes[bus_at.at(static_cast<long long>(row[mp::GEN_BUS]))];
    // Units on one load bus add up: 10 and 5 Mvar give gen_mvar 15. Nodes with another tip are
    // skipped, as their Q is not fixed.
    if (n.tip == 1) n.gen_mvar += row[mp::QG];
  }
  return net;
}

Network load_matpower_network(const std::filesystem::path& path) { return to_network(read_matpower_case(path)); }

}  // namespace velto::test
