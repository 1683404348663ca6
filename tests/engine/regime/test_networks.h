/*
 * Builds node, branch and generator records in memory, so a regime test needs no data file. Each
 * small builder fills a fresh struct and returns it by value, and a field it doesn't set keeps the
 * struct's own default. The full network is put together from these builders and then adjusted by
 * position in its node list.
 */
#pragma once
// Small hand-made networks for the regime tests.

#include "engine/regime/network.h"

#include <cstdint>

namespace velto::engine::testnet {

inline NetworkNode base_node(std::int64_t ny, double kv, double vzd) {
  NetworkNode n;
  n.number = ny;
  n.tip = 0;
  n.nominal_kv = kv;
  n.setpoint_kv = vzd;
  n.voltage_kv = vzd;
  return n;
}

inline NetworkNode load_node(std::int64_t ny, double kv, double pn, double qn) {
  NetworkNode n;
  n.number = ny;
  n.tip = 1;
  n.nominal_kv = kv;
  n.load_mw = pn;
  n.load_mvar = qn;
  return n;
}

// Unlike base_node, this sets the setpoint but leaves voltage_kv at its default.
inline NetworkNode generator_node(std::int64_t ny, double kv, double pg, double vzd, double qmin, double qmax) {
  NetworkNode n;
  n.number = ny;
  n.tip = 2;
  n.nominal_kv = kv;
  n.gen_mw = pg;
  n.setpoint_kv = vzd;
  n.qmin = qmin;
  n.qmax = qmax;
  return n;
}

inline NetworkBranch line(std::int64_t ip, std::int64_t iq, double r, double x, double b_us = 0,
                          std::int64_t np = 0) {
  NetworkBranch br;
  br.from = ip;
  br.to = iq;
  br.parallel = np;
  br.r_ohm = r;
  br.x_ohm = x;
  br.b_us = b_us;
  return br;
}

inline NetworkBranch transformer(std::int64_t ip, std::int64_t iq, double r, double x, double ratio,
                                 double g_us = 0, double b_us = 0) {
  NetworkBranch br = line(ip, iq, r, x, b_us);
  br.ratio = ratio;
  br.g_us = g_us;
  return br;
}

inline NetworkGenerator generator(std::int64_t num, std::int64_t node, double p, double qmin, double qmax) {
  NetworkGenerator g;
  g.number = num;
  g.node = node;
  g.p_mw = p;
  g.qmin_mvar = qmin;
  g.qmax_mvar = qmax;
  // The upper power limit follows from p: 50 MW gives 100 MW.
  g.pmax_mw = p * 2;
  return g;
}

// A meshed 220/110 kV network: base 1 (220 kV), generator node 2, loads 3 and 4 at 110 kV behind a
// transformer, a shunt reactor and line charging.
inline Network meshed_network() {
  Network net;
  net.nodes = {base_node(1, 220, 230), generator_node(2, 220, 120, 228, -60, 80), load_node(3, 110, 90, 40),
               load_node(4, 110, 60, 25)};
  // Indexes are list positions, so node 3 is nodes[2]; reordering the list would move the shunts.
  net.nodes[2].shunt_b_us = 300;   // reactor at node 3
  net.nodes[3].shunt_g_us = 20;
  // Ratios are the 110 kV side over the 220 kV side, about 0.526 and 0.513. Being unequal, they
  // drive a circulating flow round the loop 1-2-3.
  net.branches = {line(1, 2, 6, 40, -280), transformer(2, 3, 1.5, 60, 121.0 / 230.0, 2, 10),
                  transformer(1, 3, 1.8, 65, 118.0 / 230.0), line(3, 4, 5, 18, -110)};
  return net;
}

}  // namespace velto::engine::testnet
