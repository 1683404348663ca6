// nonsymm_shunt through the workspace: faults on small networks checked against the sequence
// networks solved independently in physical units, the sample short-circuit model, and bad input.

#include "core/text/path_text.h"
#include "engine/calculations/engine_calculations.h"
#include "engine/short_circuit/short_circuit_calculation.h"
#include "support/log_capture.h"
#include "support/matpower/matpower_case.h"
#include "support/matpower/matpower_short_circuit.h"
#include "support/regime/network_workspace.h"
#include "support/regime/short_circuit_workspace.h"
#include "support/temp_dir.h"
#include "../regime/test_networks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numbers>

namespace velto::engine {
namespace {

using namespace testnet;
using C = std::complex<double>;

NonsymmShuntArgs args(const std::string& param) {
  NonsymmShuntArgs a;
  a.param = param;
  a.non_symm_type = -1000;
  a.n_num = 1;
  a.rd = 1;
  a.re_shnt = 2;
  a.im_shnt = 3;
  return a;
}

double first(const std::vector<double>& answer) { return answer.empty() ? -999 : answer.front(); }

void set_task(Workspace& ws, std::int64_t type, std::int64_t node) {
  auto t = ws.tables().item("nonsym");
  t->set_size(0);
  t->read_safe_array(LoadMode::Load, "Num,NumNS,Type,p1", {{Value{std::int64_t{1}}, Value{std::int64_t{1}},
                                                             Value{type}, Value{node}}});
}

double cell(Workspace& ws, const char* table, const char* column, std::size_t row) {
  return ws.read_numbers(ws.table(table), column).at(row);
}

// Current as the table holds it: magnitude and angle.
C current(Workspace& ws, const char* table, const std::string& name, std::size_t row) {
  return std::polar(cell(ws, table, name.c_str(), row), cell(ws, table, ("d" + name).c_str(), row) * std::numbers::pi / 180);
}

void expect_close(C actual, C expected, const std::string& what) {
  EXPECT_LE(std::abs(actual - expected), 1e-6 * std::abs(expected) + 1e-12) << what << ": " << actual << " vs " << expected;
}

double phase_source_kv(double uhom) { return 1.1 * uhom / std::numbers::sqrt3; }

// --- Dense reference in physical units (kV phase, kA, S) ---

struct Dense {
  int n;
  std::vector<C> a;  // row-major
  explicit Dense(int size) : n(size), a(static_cast<std::size_t>(size * size)) {}
  C& at(int i, int j) { return a[static_cast<std::size_t>(i * n + j)]; }
  void line(int i, int j, C z) {
    const C y = 1.0 / z;
    at(i, i) += y, at(j, j) += y, at(i, j) -= y, at(j, i) -= y;
  }
  // Ratio k = U_j / U_i, z referred to i.
  void transformer(int i, int j, C z, double k) {
    const C y = 1.0 / z;
    at(i, i) += y, at(i, j) -= y / k, at(j, i) -= y / k, at(j, j) += y / (k * k);
  }
  void shunt(int i, C z) { at(i, i) += 1.0 / z; }
  // Column f of the inverse, by Gaussian elimination with partial pivoting.
  std::vector<C> inverse_column(int f) const {
    std::vector<C> m = a, x(static_cast<std::size_t>(n));
    x[f] = 1;
    for (int c = 0; c < n; ++c) {
      int p = c;
      for (int r = c + 1; r < n; ++r)
        if (std::abs(m[r * n + c]) > std::abs(m[p * n + c])) p = r;
      for (int k = 0; k < n; ++k) std::swap(m[c * n + k], m[p * n + k]);
      std::swap(x[c], x[p]);
      for (int r = c + 1; r < n; ++r) {
        const C q = m[r * n + c] / m[c * n + c];
        for (int k = c; k < n; ++k) m[r * n + k] -= q * m[c * n + k];
        x[r] -= q * x[c];
      }
    }
    for (int r = n - 1; r >= 0; --r) {
      for (int k = r + 1; k < n; ++k) x[r] -= m[r * n + k] * x[k];
      x[r] /= m[r * n + r];
    }
    return x;
  }
};

// --- Two nodes: an earthed source behind a line ---

ShortCircuitInputs two_nodes() {
  ShortCircuitInputs in;
  in.network.nodes = {load_node(1, 110, 0, 0), load_node(2, 110, 0, 0)};
  in.network.branches = {line(1, 2, 2, 8)};
  in.network.generators = {generator(1, 1, 0, 0, 0)};
  in.nodes.assign(2, {});
  in.branches = {{6, 24, 0, true}};
  in.generators = {{1, 20, 0.5, 10}};
  return in;
}

TEST(NonsymmShunt, TwoNodesMatchTheHandCalculation) {
  auto ws = velto::test::short_circuit_workspace_of(two_nodes());
  ASSERT_GT(first(ws->nonsymm_shunt(args("i"))), 0);
  const double e = phase_source_kv(110);
  const C z1(3, 28), z0(6.5, 34);

  set_task(*ws, 0, 2);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  EXPECT_NEAR(cell(*ws, "nonsym", "r1", 0), 3, 1e-9);
  EXPECT_NEAR(cell(*ws, "nonsym", "x1", 0), 28, 1e-9);
  EXPECT_NEAR(cell(*ws, "nonsym", "x2", 0), 28, 1e-9);
  EXPECT_NEAR(cell(*ws, "nonsym", "r0", 0), 6.5, 1e-9);
  EXPECT_NEAR(cell(*ws, "nonsym", "x0", 0), 34, 1e-9);

  set_task(*ws, 4, 2);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  const C i3 = e / z1;
  expect_close(current(*ws, "nonsym", "i1", 0), i3, "i1 3ph");
  EXPECT_EQ(cell(*ws, "nonsym", "i0", 0), 0);
  // All of it flows from node 1 into node 2, the fault.
  expect_close(current(*ws, "vetv", "i1_ip", 0), i3, "branch start");
  expect_close(current(*ws, "vetv", "i1_iq", 0), i3, "branch end");
  expect_close(current(*ws, "vetv", "ia_iq", 0), i3, "phase A");

  set_task(*ws, 2, 2);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  const C i1 = e / (2.0 * z1 + z0);
  for (const char* s : {"i1", "i2", "i0"}) expect_close(current(*ws, "nonsym", s, 0), i1, s);
  expect_close(current(*ws, "vetv", "i0_ip", 0), i1, "branch zero sequence");
  expect_close(current(*ws, "vetv", "ia_iq", 0), 3.0 * i1, "branch phase A");

  // A fault at the source node: the line carries nothing.
  set_task(*ws, 4, 1);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  expect_close(current(*ws, "nonsym", "i1", 0), e / C(1, 20), "i1 at source");
  EXPECT_NEAR(cell(*ws, "vetv", "ia_ip", 0), 0, 1e-9);
}

// --- Four nodes: 220 kV source and earthing, a 220/110 kV transformer, a 110 kV part with a second
// source but no zero-sequence earthing, parallel lines ---

ShortCircuitInputs four_nodes() {
  ShortCircuitInputs in;
  in.network.nodes = {load_node(1, 220, 0, 0), load_node(2, 220, 0, 0), load_node(3, 110, 0, 0),
                      load_node(4, 110, 0, 0)};
  in.network.branches = {line(1, 2, 4, 20), transformer(2, 3, 1, 30, 0.5), line(3, 4, 1, 5), line(3, 4, 2, 10, 0, 1)};
  in.network.generators = {generator(1, 1, 0, 0, 0), generator(2, 4, 0, 0, 0)};
  in.nodes.assign(4, {});
  in.nodes[1].b_us = 1e6 / 40;  // node 2 earthed through 40 Ohm
  in.nodes[2].earthed = in.nodes[3].earthed = false;
  in.branches = {{12, 60, 0, true}, {1, 30, 0, false}, {3, 15, 0, true}, {6, 30, 0, true}};
  in.generators = {{2, 60, 1, 30}, {0.5, 15, 0, 0}};
  return in;
}

struct FourNodeReference {
  Dense y1{4}, y0{4};
  FourNodeReference() {
    y1.line(0, 1, C(4, 20));
    y1.transformer(1, 2, C(1, 30), 0.5);
    y1.line(2, 3, C(1, 5));
    y1.line(2, 3, C(2, 10));
    y1.shunt(0, C(2, 60));
    y1.shunt(3, C(0.5, 15));
    y0.line(0, 1, C(12, 60));
    y0.shunt(0, C(1, 30));
    y0.shunt(1, C(0, 40));
    // The 110 kV part has no zero-sequence path; keep the dense matrix regular.
    y0.at(2, 2) = y0.at(3, 3) = 1;
  }
};

TEST(NonsymmShunt, FourNodesMatchTheDenseSequenceNetworks) {
  auto ws = velto::test::short_circuit_workspace_of(four_nodes());
  const FourNodeReference ref;
  const double kv[] = {220, 220, 110, 110};
  const double ratio[] = {1, 0.5, 1, 1};
  const int from[] = {0, 1, 2, 2}, to[] = {1, 2, 3, 3};
  const C zb[] = {C(4, 20), C(1, 30), C(1, 5), C(2, 10)};
  const C zb0[] = {C(12, 60), C(0, 0), C(3, 15), C(6, 30)};
  ASSERT_GT(first(ws->nonsymm_shunt(args("i"))), 0);
  const long factorised = short_circuit_factorisations(*ws);

  for (int f = 0; f < 4; ++f) {
    const auto z1 = ref.y1.inverse_column(f);
    const auto z0 = ref.y0.inverse_column(f);
    const bool earthed = f < 2;
    const std::string at = " at node " + std::to_string(f + 1);

    set_task(*ws, 0, f + 1);
    ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
    expect_close(C(cell(*ws, "nonsym", "r1", 0), cell(*ws, "nonsym", "x1", 0)), z1[f], "Z1 = (Y1⁻¹)ff" + at);
    if (earthed)
      expect_close(C(cell(*ws, "nonsym", "r0", 0), cell(*ws, "nonsym", "x0", 0)), z0[f], "Z0" + at);
    else
      EXPECT_GE(cell(*ws, "nonsym", "x0", 0), 1e8) << "infinite Z0" << at;

    for (const int type : {4, 2}) {
      set_task(*ws, type, f + 1);
      ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
      const double e = phase_source_kv(kv[f]);
      const C i1 = type == 4 ? e / z1[f] : (earthed ? e / (2.0 * z1[f] + z0[f]) : C());
      const C i2 = type == 4 ? C() : i1;
      const C i0 = i2;
      const std::string what = (type == 4 ? "3ph" : "1ph") + at;
      expect_close(current(*ws, "nonsym", "i1", 0), i1, "i1 " + what);
      expect_close(current(*ws, "nonsym", "i0", 0), i0, "i0 " + what);
      for (int b = 0; b < 4; ++b) {
        // ΔV = −z·I; the branch current from its impedance, ratio and end voltages.
        auto flow = [&](const std::vector<C>& z, C zs, C i, double k) {
          if (zs == C()) return C();
          const C vf = -z[from[b]] * i, vt = -z[to[b]] * i;
          return (vf - vt / k) / zs;
        };
        const C s1 = flow(z1, zb[b], i1, ratio[b]);
        const C s2 = flow(z1, zb[b], i2, ratio[b]);
        const C s0 = flow(z0, zb0[b], i0, 1);
        const std::string br = " branch " + std::to_string(b) + " " + what;
        expect_close(current(*ws, "vetv", "i1_ip", b), s1, "i1_ip" + br);
        expect_close(current(*ws, "vetv", "i0_ip", b), s0, "i0_ip" + br);
        expect_close(current(*ws, "vetv", "ia_ip", b), s1 + s2 + s0, "ia_ip" + br);
        // Without shunts the end current is the start one through the ratio.
        expect_close(current(*ws, "vetv", "i1_iq", b), s1 / ratio[b], "i1_iq" + br);
      }
    }
  }
  EXPECT_EQ(short_circuit_factorisations(*ws), factorised) << "one factorisation per topology";

  // A changed topology refactorises.
  ws->table("vetv").set_numbers("sta", std::vector<double>{0, 0, 0, 1});
  set_task(*ws, 4, 4);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  EXPECT_GT(short_circuit_factorisations(*ws), factorised);
}

// A fault reads the network again only when something wrote its tables since the last fault; every
// way of writing them must count. Each change applied between two faults must give the results of
// the same change made before the first fault.
TEST(NonsymmShunt, ChangesBetweenFaultsAreTaken) {
  using Change = std::function<void(Workspace&)>;
  struct Case {
    const char* what;
    Change change;
  };
  std::shared_ptr<IColumn> held_sta;
  const Case cases[] = {
      {"a generator's reactance by cell", [](Workspace& ws) {
         ws.tables().item("Generator")->cols()->item("x")->set_z(0, Value{90.0});
       }},
      {"a zero-sequence reactance by formula", [](Workspace& ws) {
         ws.tables().item("vetv")->cols()->item("x0")->calc(Value{std::string("x0*3")});
       }},
      {"a node's earthing by its numbers", [](Workspace& ws) {
         ws.table("node").set_numbers("bsh0", std::vector<double>{0, 1e6 / 10, 0, 0});
       }},
      {"a branch off through a column handle taken before the first fault", [&](Workspace& ws) {
         (held_sta ? held_sta : ws.tables().item("vetv")->cols()->item("sta"))->set_z(0, Value{std::int64_t{1}});
       }},
      {"a row fewer", [](Workspace& ws) { ws.tables().item("vetv")->set_size(3); }},
      {"a column added", [](Workspace& ws) { ws.tables().item("vetv")->cols()->add("extra", ColumnType::Real); }},
  };
  auto fault = [](Workspace& ws) {
    set_task(ws, 2, 2);
    EXPECT_GT(first(ws.nonsymm_shunt(args("a"))), 0);
    std::vector<double> out;
    for (const char* column : {"r1", "x1", "r0", "x0", "i1", "i0"}) out.push_back(cell(ws, "nonsym", column, 0));
    for (const char* column : {"ia_ip", "i0_iq"}) out.push_back(cell(ws, "vetv", column, 2));
    return out;
  };
  for (const auto& c : cases) {
    auto changed_first = velto::test::short_circuit_workspace_of(four_nodes());
    c.change(*changed_first);
    const auto expected = fault(*changed_first);

    auto ws = velto::test::short_circuit_workspace_of(four_nodes());
    held_sta = ws->tables().item("vetv")->cols()->item("sta");
    const auto before = fault(*ws);
    c.change(*ws);
    const auto after = fault(*ws);
    held_sta.reset();
    EXPECT_EQ(after, expected) << c.what;
    if (std::string(c.what) != "a column added") {
      EXPECT_NE(after, before) << c.what << ": the change must matter";
    }
  }
}

// The branch currents read cell by cell (a few branches at the fault node) and read as whole columns
// must be the same numbers, whichever is read first and after the cell reads turn into the fill.
TEST(NonsymmShunt, BranchCurrentsReadByCellEqualTheColumns) {
  std::vector<std::string> columns;
  for (const char* end : {"_ip", "_iq"})
    for (const char* kind : {"a", "1", "2", "0"})
      for (const char* part : {"i", "di"}) columns.push_back(std::string(part) + kind + end);
  auto ws = velto::test::short_circuit_workspace_of(four_nodes());
  auto vetv = ws->tables().item("vetv");
  for (const std::int64_t type : {2, 4}) {
    for (const std::int64_t node : {1, 2, 3}) {
      set_task(*ws, type, node);
      ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
      std::vector<std::vector<double>> by_cell;
      for (const auto& name : columns) {
        auto& cells = by_cell.emplace_back();
        // Three passes: more cells than are computed alone, so the last pass reads the filled column.
        for (int pass = 0; pass < 3; ++pass)
          for (long b = 0; b < 4; ++b) {
            const double v = std::get<double>(vetv->cols()->item(name)->z(b));
            if (pass == 0) cells.push_back(v);
            else EXPECT_EQ(v, cells[static_cast<std::size_t>(b)]) << name << " pass " << pass;
          }
      }
      ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
      for (std::size_t k = 0; k < columns.size(); ++k)
        EXPECT_EQ(ws->read_numbers(ws->table("vetv"), columns[k]), by_cell[k])
            << columns[k] << " type " << type << " node " << node;
    }
  }
}

// The branch current columns of case2383wp read whole in one order and in the reverse order, and their
// cells read alone, bit for bit: some currents there have an imaginary part of exactly ±0, whose sign
// turns an angle from 180° to −180° (or 0 to −0), so an angle taken over from an equal current
// (Ia = I1 at a three-phase fault) must be the one its own parts give.
TEST(NonsymmShunt, BranchCurrentColumnsAreTheSameWhateverIsReadFirst) {
  const auto inputs =
      velto::test::to_short_circuit_inputs(velto::test::read_matpower_case(velto::test::grids_dir() / "case2383wp.m"));
  auto ws = velto::test::short_circuit_workspace_of(inputs);
  std::vector<std::string> columns;
  for (const char* end : {"_ip", "_iq"})
    for (const char* kind : {"a", "1", "2", "0"})
      for (const char* part : {"i", "di"}) columns.push_back(std::string(part) + kind + end);
  using Bits = std::map<std::string, std::vector<std::uint64_t>>;
  auto bits_of = [](const std::vector<double>& values) {
    std::vector<std::uint64_t> bits;
    for (const double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
    return bits;
  };
  auto read_whole = [&](bool reversed) {
    EXPECT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
    Bits read;
    for (std::size_t k = 0; k < columns.size(); ++k) {
      const auto& name = columns[reversed ? columns.size() - 1 - k : k];
      read[name] = bits_of(ws->table("vetv").column(name).reals());
    }
    return read;
  };
  std::size_t signed_zeros = 0;
  for (const std::int64_t type : {4, 2}) {
    for (std::size_t n = 0; n < 3; ++n) {
      const std::int64_t node = inputs.network.nodes[n].number;
      set_task(*ws, type, node);
      const Bits forward = read_whole(false);
      EXPECT_EQ(read_whole(true), forward) << "type " << type << " node " << node;
      // Rows whose angle is ±180° or −0 at a current that flows, a few of them read cell by cell.
      std::vector<std::size_t> rows;
      const auto& angles = forward.at("dia_iq");
      for (std::size_t r = 0; r < angles.size() && rows.size() < 8; ++r) {
        const double a = std::bit_cast<double>(angles[r]);
        if ((std::fabs(a) == 180 || (a == 0 && std::signbit(a))) && forward.at("ia_iq")[r] != 0) rows.push_back(r);
      }
      signed_zeros += rows.size();
      ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
      for (const auto& name : columns)
        for (const std::size_t r : rows)
          EXPECT_EQ(std::bit_cast<std::uint64_t>(ws->table("vetv").column(name).number(r)), forward.at(name)[r])
              << name << " row " << r << " type " << type << " node " << node;
    }
  }
  EXPECT_GT(signed_zeros, 0u) << "no current with an imaginary part of ±0 to try";
}

TEST(NonsymmShunt, EmptyTaskTableFillsTheSourceVoltages) {
  auto ws = velto::test::short_circuit_workspace_of(four_nodes());
  ws->tables().item("nonsym")->set_size(0);
  EXPECT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  EXPECT_NEAR(cell(*ws, "node", "vras1", 0), phase_source_kv(220), 1e-9);
  EXPECT_NEAR(cell(*ws, "node", "vras1L", 2), 121, 1e-9);
}

TEST(NonsymmShunt, BadInputGivesTheDocumentedAnswers) {
  struct Case {
    const char* what;
    std::string param;
    double non_symm_type;
    std::int64_t type, node;
    double answer;
    const char* log;
  };
  const Case cases[] = {
      {"missing node", "a", -1000, 4, 99, kShortCircuitBadNode, "узел не найден"},
      {"switched-off node", "a", -1000, 2, 4, kShortCircuitBadNode, "узел отключён"},
      {"unknown type", "a", -1000, 3, 2, kShortCircuitUnknownType, "вид несимметрии 3"},
      {"direct mode", "a", 2, 4, 2, kShortCircuitUnknownType, "задаётся таблицей nonsym"},
      {"unknown parameter", "x", -1000, 4, 2, kShortCircuitUnknownParam, "неизвестный параметр"},
  };
  for (const auto& c : cases) {
    auto in = four_nodes();
    in.network.nodes[3].in_service = false;
    auto ws = velto::test::short_circuit_workspace_of(in);
    set_task(*ws, c.type, c.node);
    velto::test::LogCapture log;
    auto a = args(c.param);
    a.non_symm_type = c.non_symm_type;
    EXPECT_EQ(first(ws->nonsymm_shunt(a)), c.answer) << c.what;
    EXPECT_TRUE(log.contains(c.log)) << c.what << "\n" << log.text();
    for (const char* column : {"r1", "x1", "r0", "x0", "i1", "di1", "i0"})
      EXPECT_TRUE(std::isfinite(cell(*ws, "nonsym", column, 0))) << c.what << " " << column;
  }
}

TEST(NonsymmShunt, NodeWithoutSourceOrEarthGivesZeroCurrents) {
  auto in = four_nodes();
  in.network.branches[1].state = 1;  // the 110 kV part keeps its own source only
  in.network.generators[1].in_service = false;  // and loses it
  auto ws = velto::test::short_circuit_workspace_of(in);
  velto::test::LogCapture log;
  set_task(*ws, 4, 3);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  EXPECT_EQ(cell(*ws, "nonsym", "i1", 0), 0);
  EXPECT_TRUE(log.contains("не подключены источники")) << log.text();
  set_task(*ws, 2, 3);
  ASSERT_GT(first(ws->nonsymm_shunt(args("a"))), 0);
  EXPECT_EQ(cell(*ws, "nonsym", "i0", 0), 0);
  for (const char* column : {"ia_ip", "dia_ip", "i0_iq"})
    for (std::size_t b = 0; b < 4; ++b) EXPECT_EQ(cell(*ws, "vetv", column, b), 0) << column;
}

TEST(NonsymmShunt, SampleShortCircuitModel) {
  Workspace ws(engine_calculations());
  const auto model =
      velto::test::source_root() / "help" / "test_rm" / velto::text::to_path("Зимний максимум 2026 (минус 25°C).rst");
  ws.load(LoadMode::Load, velto::text::path_text(model), velto::test::rastr_template("rst"));
  ASSERT_GT(first(ws.nonsymm_shunt(args("i"))), 0);
  const auto ny = ws.read_numbers(ws.table("node"), "ny");
  const auto uhom = ws.read_numbers(ws.table("node"), "uhom");
  for (std::size_t k = 0; k < ny.size(); ++k) {
    const auto node = static_cast<std::int64_t>(ny[k]);
    set_task(ws, 4, node);
    ASSERT_GT(first(ws.nonsymm_shunt(args("a"))), 0) << node;
    const double i3 = cell(ws, "nonsym", "i1", 0);
    set_task(ws, 2, node);
    ASSERT_GT(first(ws.nonsymm_shunt(args("a"))), 0) << node;
    const double i1f = 3 * cell(ws, "nonsym", "i0", 0);
    EXPECT_GT(i3, 0.5) << node;
    EXPECT_LT(i3, 300) << node;
    // The generator buses are delta-connected: no earth path, no one-phase current.
    if (uhom[k] < 20)
      EXPECT_EQ(i1f, 0) << node;
    else
      EXPECT_GT(i1f, 0.1) << node;
  }
}

}  // namespace
}  // namespace velto::engine
