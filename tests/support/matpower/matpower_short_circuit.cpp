/*
 * Builds the short-circuit model on top of the network from to_network. The node, branch and
 * generator inputs are vectors parallel to those of the network, matched by position. Transformers
 * leave their zero-sequence branch switched off and turn into earthing admittances on nodes, so
 * the node entries are finished only after the branch loop.
 */
#include "support/matpower/matpower_short_circuit.h"

#include "support/matpower/matpower_network.h"

#include <complex>
#include <unordered_map>

namespace velto::test {

engine::ShortCircuitInputs to_short_circuit_inputs(const MatpowerCase& c, std::vector<std::size_t>* unrated) {
  engine::ShortCircuitInputs in;
  in.network = to_network(c);
  const auto& net = in.network;
  std::unordered_map<std::int64_t, std::size_t> node_at;
  for (std::size_t i = 0; i < net.nodes.size(); ++i) node_at[net.nodes[i].number] = i;

  in.nodes.assign(net.nodes.size(), {});
  // All nodes start unearthed; only a transformer met in the loop below can change that.
  for (auto& n : in.nodes) n.earthed = false;
  in.branches.assign(net.branches.size(), {});
  for (std::size_t b = 0; b < net.branches.size(); ++b) {
    const auto& br = net.branches[b];
    auto& zero = in.branches[b];
    if (!br.is_transformer()) {
      zero.r_ohm = kLineZeroSequenceFactor * br.r_ohm;
      zero.x_ohm = kLineZeroSequenceFactor * br.x_ohm;
      continue;
    }
    zero.in_service = false;
    if (br.state != 0) continue;
    const std::size_t from = node_at.at(br.from);
    const std::size_t to = node_at.at(br.to);
    // The comparison is strict, so equal nominal voltages choose the from side.
    const bool at_to = net.nodes[to].nominal_kv > net.nodes[from].nominal_kv;
    // r, x are referred to ip; referred to iq they scale by |K|².
    std::complex<double> z(br.r_ohm, br.x_ohm);
    if (at_to) z *= std::norm(std::complex<double>(br.ratio, br.ratio_im));
    // A zero impedance has no finite admittance, so such a transformer earths nothing.
    if (z == std::complex<double>()) continue;
    const auto y = 1.0 / z;
    auto& earthing = in.nodes[at_to ? to : from];
    earthing.earthed = true;
    // Sums over transformers earthing the same node. For z = j10 Ohm, y is -j0.1 S and b_us grows
    // by 100000: inductive is positive, as in the network's node shunts.
    earthing.g_us += y.real() * 1e6;
    earthing.b_us += -y.imag() * 1e6;
  }

  in.generators.assign(net.generators.size(), {});
  for (std::size_t g = 0; g < net.generators.size(); ++g) {
    const double rating = c.gen[g].size() > mp::MBASE ? c.gen[g][mp::MBASE] : 0.0;
    // Written as a negation so that a NaN rating also counts as missing.
    if (!(rating > 0)) {
      if (unrated) unrated->push_back(g);
      continue;
    }
    const auto it = node_at.find(net.generators[g].node);
    const double kv = it == node_at.end() ? 0.0 : net.nodes[it->second].nominal_kv;
    // At 100 kV and a rating of 50 this is 0.2 · 100² / 50 = 40 Ohm.
    in.generators[g].x_ohm = kSubtransientReactancePu * kv * kv / rating;
  }
  return in;
}

}  // namespace velto::test
