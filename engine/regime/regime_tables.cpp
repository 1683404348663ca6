/*
 * Carries data between the workspace tables and the network description: the read functions fill
 * the solver's input, and write_regime_results puts back voltages, flows, section sums and group
 * balances. Row i of a table is element i of its list in both directions, so rows must not be
 * added, removed or reordered between the read and the write. Several columns, such as vras and
 * pg, are both input and result, so one run's output is what the next read takes in.
 */
#include "engine/regime/regime_tables.h"

#include "engine/calc/column_access.h"

#include <unordered_map>

namespace velto::engine {

namespace {

using calc::read_column;
using calc::read_column_by;
using calc::write_column;
using calc::write_column_by;

// In MVA; stands when com_regim is missing or empty, and is the fallback passed for neb_p.
constexpr double kDefaultTolerance = 1.0;
constexpr int kDefaultIterations = 100;

void read_nodes(const Table& t, std::vector<NetworkNode>& nodes) {
  // The list is reused between calls and resize keeps existing records, so a field that is not
  // read here would carry over from the previous read.
  nodes.resize(t.rows());
  read_column(t, "ny", nodes, &NetworkNode::number, std::int64_t{0});
  read_column(t, "tip", nodes, &NetworkNode::tip, std::int64_t{1});
  // The flag is inverted: sta 0 is in service, any other value is out.
  read_column_by(t, "sta", 0, [&](std::size_t i, double v) { nodes[i].in_service = v == 0; });
  read_column(t, "uhom", nodes, &NetworkNode::nominal_kv, 0.0);
  read_column(t, "pn", nodes, &NetworkNode::load_mw, 0.0);
  read_column(t, "qn", nodes, &NetworkNode::load_mvar, 0.0);
  read_column(t, "pg", nodes, &NetworkNode::gen_mw, 0.0);
  read_column(t, "qg", nodes, &NetworkNode::gen_mvar, 0.0);
  read_column(t, "vzd", nodes, &NetworkNode::setpoint_kv, 0.0);
  read_column(t, "qmin", nodes, &NetworkNode::qmin, 0.0);
  read_column(t, "qmax", nodes, &NetworkNode::qmax, 0.0);
  read_column(t, "gsh", nodes, &NetworkNode::shunt_g_us, 0.0);
  read_column(t, "bsh", nodes, &NetworkNode::shunt_b_us, 0.0);
  read_column(t, "nsx", nodes, &NetworkNode::load_characteristic, std::int64_t{0});
  read_column(t, "na", nodes, &NetworkNode::area, std::int64_t{0});
  read_column(t, "npa", nodes, &NetworkNode::territory, std::int64_t{0});
  read_column(t, "nga", nodes, &NetworkNode::load_group, std::int64_t{0});
  read_column(t, "vras", nodes, &NetworkNode::voltage_kv, 0.0);
  read_column(t, "delta", nodes, &NetworkNode::angle_deg, 0.0);
}

void read_branches(const Table& t, std::vector<NetworkBranch>& branches) {
  branches.resize(t.rows());
  read_column(t, "ip", branches, &NetworkBranch::from, std::int64_t{0});
  read_column(t, "iq", branches, &NetworkBranch::to, std::int64_t{0});
  read_column(t, "np", branches, &NetworkBranch::parallel, std::int64_t{0});
  // Kept as a number, not a flag like a node's sta, because a branch can also be open at just one
  // end; the model decodes it with branch_state_of.
  read_column(t, "sta", branches, &NetworkBranch::state, std::int64_t{0});
  read_column(t, "r", branches, &NetworkBranch::r_ohm, 0.0);
  read_column(t, "x", branches, &NetworkBranch::x_ohm, 0.0);
  read_column(t, "g", branches, &NetworkBranch::g_us, 0.0);
  read_column(t, "b", branches, &NetworkBranch::b_us, 0.0);
  read_column(t, "ktr", branches, &NetworkBranch::ratio, 0.0);
  read_column(t, "kti", branches, &NetworkBranch::ratio_im, 0.0);
  read_column(t, "na", branches, &NetworkBranch::area, std::int64_t{0});
  read_column(t, "npa", branches, &NetworkBranch::territory, std::int64_t{0});
  read_column(t, "nga", branches, &NetworkBranch::load_group, std::int64_t{0});
}

void read_generators(const Table* t, std::vector<NetworkGenerator>& generators) {
  // A model may have no Generator table. Clearing drops the rows of an earlier read, and the model
  // then takes each node's own pg, qmin and qmax.
  if (!t) {
    generators.clear();
    return;
  }
  generators.resize(t->rows());
  read_column(*t, "Num", generators, &NetworkGenerator::number, std::int64_t{0});
  read_column(*t, "Node", generators, &NetworkGenerator::node, std::int64_t{0});
  // Rows out of service stay in the list: the model still treats their node as having generators,
  // so with all of them off its generation is 0, not its own pg.
  read_column_by(*t, "sta", 0, [&](std::size_t i, double v) { generators[i].in_service = v == 0; });
  read_column(*t, "P", generators, &NetworkGenerator::p_mw, 0.0);
  read_column(*t, "Pmin", generators, &NetworkGenerator::pmin_mw, 0.0);
  read_column(*t, "Pmax", generators, &NetworkGenerator::pmax_mw, 0.0);
  read_column(*t, "Qmin", generators, &NetworkGenerator::qmin_mvar, 0.0);
  read_column(*t, "Qmax", generators, &NetworkGenerator::qmax_mvar, 0.0);
  read_column(*t, "Q", generators, &NetworkGenerator::q_mvar, 0.0);
}

// psech of every section: Σ over its grline rows in service of the active flow from grline.ip toward
// grline.iq, measured at grline.ip, over every branch between them.
void write_section_flows(TableStore& store, const Network& network, const std::vector<BranchFlows>& flows) {
  Table* sections = store.find_table("sechen");
  const Table* lines = store.find_table("grline");
  if (!sections || !lines) return;
  // Puts the first number in the upper 32 bits, so 1-2 and 2-1 get different keys and direction is
  // kept. Keys are unique while node numbers lie between 0 and 2^32-1.
  auto key = [](std::int64_t a, std::int64_t b) { return (static_cast<std::uint64_t>(a) << 32) ^ static_cast<std::uint64_t>(b); };
  struct Line {
    std::int64_t ns = 0, ip = 0, iq = 0;
    bool on = true;
  };
  std::vector<Line> rows(lines->rows());
  read_column(*lines, "ns", rows, &Line::ns, std::int64_t{0});
  read_column(*lines, "ip", rows, &Line::ip, std::int64_t{0});
  read_column(*lines, "iq", rows, &Line::iq, std::int64_t{0});
  read_column_by(*lines, "sta", 0, [&](std::size_t i, double v) { rows[i].on = v == 0; });
  std::unordered_map<std::uint64_t, double> flow_between;
  // Only pairs named in grline get an entry, and other branches are passed over below. A pair used
  // by several sections shares one entry, as emplace leaves an existing one alone.
  for (const auto& l : rows) flow_between.emplace(key(l.ip, l.iq), 0.0);
  for (std::size_t b = 0; b < network.branches.size() && b < flows.size(); ++b) {
    const auto& br = network.branches[b];
    // A branch stored in the line's direction leaves from the line's ip, so its start flow counts
    // as it is; parallel branches add up in the same entry.
    if (auto it = flow_between.find(key(br.from, br.to)); it != flow_between.end()) it->second += flows[b].p_start;
    if (auto it = flow_between.find(key(br.to, br.from)); it != flow_between.end()) it->second -= flows[b].p_end;
  }
  // Rows of 60 and 40 MW in one section give 100. A pair listed twice in a section counts twice,
  // and rows out of service are skipped here.
  std::unordered_map<std::int64_t, double> psech;
  for (const auto& l : rows)
    if (l.on) psech[l.ns] += flow_between[key(l.ip, l.iq)];
  std::vector<std::int64_t> numbers(sections->rows());
  read_column_by(*sections, "ns", 0, [&](std::size_t i, double v) { numbers[i] = static_cast<std::int64_t>(v); });
  // A section without lines in service is written as 0, which replaces the value of an earlier
  // run.
  write_column_by(*sections, "psech", [&](std::size_t i) {
    const auto it = psech.find(numbers[i]);
    return it == psech.end() ? 0.0 : it->second;
  });
}

void write_group_table(TableStore& store, const char* table, const char* key, const GroupBalances& sums, bool full) {
  Table* t = store.find_table(table);
  if (!t) return;
  // Each row is matched to its sum once, and every put below reuses the match. The pointers lead
  // into sums, which must not change during the call; null marks a group with no members, written
  // as 0.
  std::vector<const GroupBalance*> of_row(t->rows(), nullptr);
  read_column_by(*t, key, 0, [&](std::size_t i, double v) {
    const auto it = sums.find(static_cast<std::int64_t>(v));
    of_row[i] = it == sums.end() ? nullptr : &it->second;
  });
  // get is a plain function pointer, so the lambdas passed to it cannot capture anything.
  auto put = [&](const char* column, double (*get)(const GroupBalance&)) {
    write_column_by(*t, column, [&](std::size_t i) { return of_row[i] ? get(*of_row[i]) : 0.0; });
  };
  put("pop", [](const GroupBalance& g) { return g.consumption_mw(); });
  // The shorter tables take consumption only; the reactive columns are for the area table.
  if (!full) return;
  put("qn", [](const GroupBalance& g) { return g.load_mvar; });
  put("dq_line", [](const GroupBalance& g) { return g.line_series_mvar; });
  put("dq_tran", [](const GroupBalance& g) { return g.transformer_series_mvar; });
  put("shq_tran", [](const GroupBalance& g) { return g.transformer_shunt_mvar; });
  put("shq_line", [](const GroupBalance& g) { return g.line_shunt_mvar; });
}

// darea.pp: Σ pop of the areas whose no is the united area's number.
void write_united_areas(TableStore& store, const GroupBalances& areas) {
  Table* united = store.find_table("darea");
  const Table* area = store.find_table("area");
  if (!united || !area) return;
  std::unordered_map<std::int64_t, double> pp;
  // The na numbers are gathered first because the pass over the no column sees only a row index
  // and needs the area of that row. Areas 1 and 2 with no 10 and consumptions of 300 and 200 MW
  // give pp 500 for united area 10.
  std::vector<std::int64_t> na(area->rows());
  read_column_by(*area, "na", 0, [&](std::size_t i, double v) { na[i] = static_cast<std::int64_t>(v); });
  read_column_by(*area, "no", 0, [&](std::size_t i, double v) {
    const auto it = areas.find(na[i]);
    if (it != areas.end()) pp[static_cast<std::int64_t>(v)] += it->second.consumption_mw();
  });
  std::vector<std::int64_t> numbers(united->rows());
  read_column_by(*united, "no", 0, [&](std::size_t i, double v) { numbers[i] = static_cast<std::int64_t>(v); });
  write_column_by(*united, "pp", [&](std::size_t i) {
    const auto it = pp.find(numbers[i]);
    return it == pp.end() ? 0.0 : it->second;
  });
}

}  // namespace

void read_network(const TableStore& store, Network& network) {
  read_network(store.table("node"), &store.table("vetv"), store.find_table("Generator"), network);
}

// Branches may be null for the check of loaded data, which can come without vetv; the list is then
// emptied so that no earlier branches remain.
void read_network(const Table& nodes, const Table* branches, const Table* generators, Network& network) {
  read_nodes(nodes, network.nodes);
  if (branches)
    read_branches(*branches, network.branches);
  else
    network.branches.clear();
  read_generators(generators, network.generators);
}

RegimeSettings read_regime_settings(const TableStore& store) {
  RegimeSettings settings;
  settings.tolerance_mva = kDefaultTolerance;
  settings.max_iterations = kDefaultIterations;
  const Table* t = store.find_table("com_regim");
  // Only the first row of com_regim is used.
  if (!t || t->rows() == 0) return settings;
  const double tolerance = calc::cell_number(*t, "neb_p", 0, kDefaultTolerance);
  const double iterations = calc::cell_number(*t, "it_max", 0, kDefaultIterations);
  settings.tolerance_mva = tolerance;  // checked by the calculation: a bad one is an error
  // A limit that is not finite or is below 1 leaves the default of 100. The cap comes before the
  // cast so that the value fits an int: 20.7 becomes 20, and 5e9 becomes 1000000.
  if (std::isfinite(iterations) && iterations >= 1) settings.max_iterations = static_cast<int>(std::min(iterations, 1e6));
  return settings;
}

// power_flow must still hold the flows of this same network, since they are written by row index.
// scratch is only working space for the balances, and its earlier content is lost.
void write_regime_results(TableStore& store, const Network& network, PowerFlow& power_flow, GroupBalances& scratch) {
  const auto& node_flows = power_flow.node_flows();
  const auto& flows = power_flow.branch_flows();

  Table& nodes = store.table("node");
  // start_sensitivities reads the tables again, so it depends on the voltages and generation
  // written here to find the solved regime.
  write_column(nodes, "vras", network.nodes, &NetworkNode::voltage_kv);
  write_column(nodes, "delta", network.nodes, &NetworkNode::angle_deg);
  write_column(nodes, "pg", network.nodes, &NetworkNode::gen_mw);
  write_column(nodes, "qg", network.nodes, &NetworkNode::gen_mvar);
  write_column(nodes, "qmin", network.nodes, &NetworkNode::qmin);
  write_column(nodes, "qmax", network.nodes, &NetworkNode::qmax);
  // in_service holds just two states, so a node read with sta 2 is written back as 1.
  write_column_by(nodes, "sta", [&](std::size_t i) { return network.nodes[i].in_service ? 0.0 : 1.0; });
  write_column(nodes, "qsh", node_flows, &NodeFlows::shunt_mvar);

  Table& branches = store.table("vetv");
  write_column(branches, "pl_ip", flows, &BranchFlows::p_start);
  write_column(branches, "ql_ip", flows, &BranchFlows::q_start);
  write_column(branches, "pl_iq", flows, &BranchFlows::p_end);
  write_column(branches, "ql_iq", flows, &BranchFlows::q_end);
  write_column_by(branches, "dp", [&](std::size_t i) { return flows[i].p_loss(); });
  write_column_by(branches, "dq", [&](std::size_t i) { return flows[i].q_loss(); });
  write_column(branches, "ib", flows, &BranchFlows::i_start_a);
  write_column(branches, "ie", flows, &BranchFlows::i_end_a);

  if (Table* generators = store.find_table("Generator")) {
    write_column(*generators, "P", network.generators, &NetworkGenerator::p_mw);
    write_column(*generators, "Q", network.generators, &NetworkGenerator::q_mvar);
  }

  write_section_flows(store, network, flows);

  const auto& structure = power_flow.model().structure();
  sum_balances(network, structure, node_flows, flows, Grouping::Area, scratch);
  write_group_table(store, "area", "na", scratch, true);
  // Must run while scratch still holds the area sums; the territory pass below clears them.
  write_united_areas(store, scratch);
  sum_balances(network, structure, node_flows, flows, Grouping::Territory, scratch);
  write_group_table(store, "area2", "npa", scratch, false);
  sum_balances(network, structure, node_flows, flows, Grouping::LoadGroup, scratch);
  write_group_table(store, "ngroup", "nga", scratch, false);
}

}  // namespace velto::engine
