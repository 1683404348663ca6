/*
 * Replaces the marked part of the network by an equivalent at the nodes around it, changing the
 * workspace tables in place. equivalence_network reads the tables into a Network, builds the
 * admittance model, picks the nodes to go and has reduce_network eliminate them. The resulting
 * WardReduction is corrected for the cut branches, then turned into new vetv rows and additions to
 * the boundary nodes' rows. One index serves as network node, node table row and model node
 * throughout, so rows are deleted last. The explicit raises all come before the first table write.
 */
#include "engine/equivalent/network_equivalencing.h"

#include "core/log/log.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/calc/column_access.h"
#include "engine/equivalent/ward_reduction.h"
#include "engine/regime/load_characteristic.h"
#include "engine/regime/regime_model.h"
#include "engine/regime/regime_tables.h"
#include "engine/workspace/calculation_hooks.h"
#include "engine/workspace/workspace.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <numbers>
#include <unordered_set>

namespace velto::engine {

namespace {

const auto& network_equivalencing_logger() {
  static const auto log = velto::log::get("velto.engine.equivalent");
  return log;
}

// Adds only where a stored real number can take it: a missing or formula column, a row past the
// end, another storage or a NaN or infinite delta leaves the table as it was, without a message.
void add_to(Table& table, const char* column, std::size_t row, double delta) {
  Column* c = table.find_column(column);
  if (!c || c->is_formula() || row >= table.rows() || !std::isfinite(delta)) return;
  if (c->storage() == Storage::Real) c->reals()[row] += delta;
}

// The swap puts the smaller number in the high half, so both directions of a branch share one key:
// 7-3 and 3-7 both give 3·2^32 + 7. Pairs keep distinct keys while the numbers lie in 0 to 2^32 −
// 1.
std::uint64_t pair_key(std::int64_t a, std::int64_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) ^ static_cast<std::uint64_t>(b);
}

// The nodes to eliminate: marked, in service with supply, not base nodes.
std::vector<char> nodes_to_eliminate(const Table& node, const Network& network, const RegimeModel& model) {
  std::vector<char> eliminate(network.nodes.size(), 0);
  // Filled by node table row but read by network node index, so both must run in the same order.
  std::vector<double> marked(node.rows());
  calc::read_column_by(node, "sel", 0, [&](std::size_t i, double v) { marked[i] = v != 0; });
  for (std::size_t i = 0; i < network.nodes.size(); ++i) {
    if (!marked[i]) continue;
    const auto& n = network.nodes[i];
    if (node_type_of(n.tip) == NodeType::Base) {
      VLOG_INFO(network_equivalencing_logger(), "Эквивалентирование: базисный узел {} оставлен", n.number);
    } else if (!model.supplied()[i]) {
      VLOG_DEBUG(network_equivalencing_logger(), "Эквивалентирование: узел {} отключён, не исключается", n.number);
    } else {
      eliminate[i] = 1;
    }
  }
  return eliminate;
}

// The branches between B and E are deleted with E; what they added to the diagonal of their B end
// stays in the equivalent.
void keep_cut_branch_terms(const RegimeModel& model, const std::vector<char>& eliminate, WardReduction& red) {
  const std::size_t nb = red.boundary.size();
  std::vector<int> position(eliminate.size(), -1);
  for (std::size_t p = 0; p < nb; ++p) position[static_cast<std::size_t>(red.boundary[p])] = static_cast<int>(p);
  const auto& slots = model.structure().branches();
  for (std::size_t b = 0; b < slots.size(); ++b) {
    const auto& s = slots[b];
    if (eliminate[s.from] == eliminate[s.to]) continue;
    const auto& t = model.effective_two_port_of(b);
    const int kept = eliminate[s.from] ? s.to : s.from;
    // A kept end without a matrix entry towards E is not in the boundary and has no row in
    // delta_y.
    if (position[kept] < 0) continue;
    const auto p = static_cast<std::size_t>(position[kept]);
    // tt is the to end's own term, ff the from end's. Take one eliminated node joined to two kept
    // nodes by admittances of 10 each: the reduction lowers each kept diagonal by 10·10/20 = 5,
    // and adding 10 back leaves +5, which is what one equivalent branch of 5 between the two
    // needs.
    red.delta_y[p * nb + p] += eliminate[s.from] ? t.tt : t.ff;
  }
}

struct EquivalentBranches {
  // Values in the order ip, iq, np, r, x, name; the column list passed to read_safe_array must
  // match it.
  Rows rows;
  int dropped = 0;
};

EquivalentBranches equivalent_branches(const WardReduction& red, const Network& network) {
  EquivalentBranches out;
  // One above the highest np in use for the pair, 0 for a pair without branches. With np 0 and 2
  // present the first equivalent gets 3; the gap at 1 is not filled.
  std::map<std::uint64_t, std::int64_t> next_np;
  for (const auto& b : network.branches) {
    auto& np = next_np[pair_key(b.from, b.to)];
    np = std::max(np, b.parallel + 1);
  }
  const std::size_t nb = red.boundary.size();
  for (std::size_t p = 0; p < nb; ++p) {
    for (std::size_t q = p + 1; q < nb; ++q) {
      const Complex y_pu = -(red.delta_y[p * nb + q] + red.delta_y[q * nb + p]) / 2.0;
      // Has to precede the division below. An exact zero means no coupling and is not counted as
      // dropped.
      if (std::abs(y_pu) == 0) continue;
      if (1.0 / std::abs(y_pu) > kEquivalentBranchCutoffPu) {
        ++out.dropped;
        continue;
      }
      const auto& from = network.nodes[static_cast<std::size_t>(red.boundary[p])];
      const auto& to = network.nodes[static_cast<std::size_t>(red.boundary[q])];
      // Per-unit admittance to ohms, using both ends' nominal voltages. Between two 110 kV nodes y
      // = −j10 is z = j0.1 p.u., times 110·110/100 = 121 gives x = 12.1 ohms.
      const Complex z = 1.0 / (y_pu * (kBaseMva / (from.nominal_kv * to.nominal_kv)));
      const std::int64_t np = next_np[pair_key(from.number, to.number)]++;
      out.rows.push_back({Value{from.number}, Value{to.number}, Value{np}, Value{z.real()}, Value{z.imag()},
                          Value(fmt::format("Эквивалент {}-{}", from.number, to.number))});
    }
  }
  return out;
}

void write_boundary(Table& node, const WardReduction& red, const Network& network, const std::vector<Complex>& v) {
  const std::size_t nb = red.boundary.size();
  for (std::size_t p = 0; p < nb; ++p) {
    const auto i = static_cast<std::size_t>(red.boundary[p]);
    const auto& n = network.nodes[i];
    // Shunt: the diagonal less the equivalent branches' series admittances, in Siemens.
    Complex shunt = red.delta_y[p * nb + p] * (kBaseMva / (n.nominal_kv * n.nominal_kv));
    for (std::size_t q = 0; q < nb; ++q) {
      if (q == p) continue;
      const double other_kv = network.nodes[static_cast<std::size_t>(red.boundary[q])].nominal_kv;
      // The off-diagonal mean is minus the equivalent branch's admittance, so adding it takes that
      // branch out of the diagonal. It is scaled by both ends' nominal voltages, as the branch
      // impedance is; otherwise the two would not cancel between different voltage levels. With a
      // diagonal of 5 and one branch of 5 the shunt is 5 − 5 = 0.
      shunt += (red.delta_y[p * nb + q] + red.delta_y[q * nb + p]) / 2.0 * (kBaseMva / (n.nominal_kv * other_kv));
    }
    // The factor 1e6 turns Siemens into microsiemens; bsh is stored with the opposite sign to the
    // imaginary part.
    add_to(node, "gsh", i, shunt.real() * 1e6);
    add_to(node, "bsh", i, -shunt.imag() * 1e6);
    // Load: the carried injection, as load drawn at the present voltage.
    const Complex injected = v[i] * std::conj(red.delta_current[p]) * kBaseMva;
    const auto share = load_share(n.load_characteristic, std::abs(v[i]));
    // An injection of 45 MW at a share of 0.9 lowers pn by 50, as 50·0.9 = 45. A share that is not
    // positive cannot be divided by and is replaced by 1.
    add_to(node, "pn", i, -injected.real() / (share.p > 0 ? share.p : 1.0));
    add_to(node, "qn", i, -injected.imag() / (share.q > 0 ? share.q : 1.0));
  }
}

void delete_eliminated(Workspace& ws, const std::unordered_set<std::int64_t>& numbers) {
  auto erase = [&](Table& table, std::initializer_list<const char*> columns) {
    // A row goes when any listed column holds a removed number. Flags are gathered over all
    // columns before the one erase, so row indices stay valid while reading.
    std::vector<char> flags(table.rows(), 0);
    for (const char* c : columns)
      calc::read_column_by(table, c, 0, [&](std::size_t i, double v) {
        if (numbers.count(static_cast<std::int64_t>(v))) flags[i] = 1;
      });
    table.erase_flagged(flags);
  };
  erase(ws.table("vetv"), {"ip", "iq"});
  if (Table* generators = ws.store().find_table("Generator")) erase(*generators, {"Node"});
  erase(ws.table("node"), {"ny"});
}

}  // namespace

void equivalence_network(Workspace& ws, const std::string& /*param*/) {
  // The setting only affects this log line; the same reduction runs whatever its value.
  if (const Table* settings = ws.store().find_table("com_ekviv"); settings && settings->rows() > 0)
    if (calc::cell_number(*settings, "met_ekv", 0, 1) != 1)
      VLOG_DEBUG(network_equivalencing_logger(), "Эквивалентирование: met_ekv не 1, применяется эквивалентирование по Уорду");
  Network network;
  read_network(ws.store(), network);
  RegimeModel model;
  if (auto built = model.build(network, StartMode::Current); !built)
    throw RastrEngineError("Эквивалентирование невозможно: " + built.cause());
  Table& node = ws.table("node");
  const auto eliminate = nodes_to_eliminate(node, network, model);
  // Node numbers rather than indices, because the branch and generator rows refer to nodes by
  // number.
  std::unordered_set<std::int64_t> numbers;
  for (std::size_t i = 0; i < eliminate.size(); ++i)
    if (eliminate[i]) numbers.insert(network.nodes[i].number);
  if (numbers.empty()) {
    VLOG_INFO(network_equivalencing_logger(), "Эквивалентирование: нет отмеченных узлов для исключения");
    return;
  }

  std::vector<Complex> v(network.nodes.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto& n = network.nodes[i];
    // Per unit of the node's own nominal voltage: 115.5 kV at 110 gives 1.05. Nodes without supply
    // stay at zero and add no current to the reduction.
    v[i] = model.supplied()[i] ? std::polar(n.voltage_kv / n.nominal_kv, n.angle_deg * std::numbers::pi / 180) : Complex();
  }
  WardReduction red;
  if (auto reduced = reduce_network(model.structure(), model.y(), v, eliminate, red); !reduced)
    throw RastrEngineError("Эквивалентирование невозможно: " + reduced.cause());
  // Changes diagonals only, so it must run before write_boundary; the equivalent branches do not
  // depend on it.
  keep_cut_branch_terms(model, eliminate, red);
  // The negated comparison also catches a NaN voltage.
  for (std::size_t i = 0; i < v.size(); ++i)
    if (eliminate[i] && !(network.nodes[i].voltage_kv > 0))
      throw RastrEngineError(fmt::format("Эквивалентирование невозможно: режим не рассчитан (узел {})",
                                         network.nodes[i].number));
  // Boundary nodes without supply are exempt: their v is zero, so the injection carried to them
  // comes out as zero power.
  for (const int b : red.boundary)
    if (model.supplied()[static_cast<std::size_t>(b)] && !(network.nodes[static_cast<std::size_t>(b)].voltage_kv > 0))
      throw RastrEngineError(fmt::format("Эквивалентирование невозможно: режим не рассчитан (узел {})",
                                         network.nodes[static_cast<std::size_t>(b)].number));

  const auto branches = equivalent_branches(red, network);
  write_boundary(node, red, network, v);
  if (!branches.rows.empty()) ws.read_safe_array(ws.table("vetv"), LoadMode::Join, "ip,iq,np,r,x,name", branches.rows);
  // The equivalent branches already added stay, since both their ends are kept nodes.
  delete_eliminated(ws, numbers);
  VLOG_INFO(network_equivalencing_logger(),
            "Эквивалентирование: исключено узлов {}, граничных узлов {}, эквивалентных ветвей {} (отброшено с |z| > {} "
            "о.е.: {})",
            numbers.size(), red.boundary.size(), branches.rows.size(), kEquivalentBranchCutoffPu, branches.dropped);
}

void install_network_equivalencing(CalculationHooks& hooks) { hooks.ekv = equivalence_network; }

}  // namespace velto::engine
