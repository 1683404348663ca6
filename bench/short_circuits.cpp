// nonsymm_shunt on case2383wp made into a short-circuit model by grid_import's rules: a three-phase
// and a one-phase fault at every node (and, as the model layer runs a node, shunt, one-phase and
// three-phase), each as the model layer asks for it (size nonsym, write the task row, calculate),
// tables read and written, from the initialisation on.

#include "engine/regime/network_structure.h"
#include "engine/short_circuit/sequence_network.h"
#include "engine/short_circuit/short_circuit_calculation.h"
#include "engine/workspace/workspace.h"
#include "support/matpower/matpower_case.h"
#include "support/matpower/matpower_short_circuit.h"
#include "support/regime/short_circuit_workspace.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace velto;

engine::NonsymmShuntArgs shunt_args(const char* param) {
  engine::NonsymmShuntArgs a;
  a.param = param;
  a.non_symm_type = -1000;
  return a;
}

// The sixteen branch current columns a fault writes, each read whole (their polar forms are computed
// then), or the eight of their magnitudes alone.
void read_branch_currents(const engine::Workspace& ws, bool magnitudes_only) {
  const auto& vetv = ws.table("vetv");
  for (const char* end : {"_ip", "_iq"})
    for (const char* kind : {"a", "1", "2", "0"})
      for (const char* part : {"i", "di"})
        if (!magnitudes_only || part[1] == '\0')
          benchmark::DoNotOptimize(vetv.column(std::string(part) + kind + end).reals().data());
}

// The branches at the fault node with their currents, as the tkz module reads them: a selection of
// vetv, then its rows.
std::size_t read_fault_node_branches(engine::Workspace& ws, std::int64_t node) {
  auto& vetv = ws.table("vetv");
  const std::string n = std::to_string(node);
  ws.set_sel(vetv, "(ip=" + n + ")|(iq=" + n + ")");
  return ws.write_safe_array(vetv,
                             "ip,iq,np,name,T_kz,ia_ip,dia_ip,i1_ip,di1_ip,i2_ip,di2_ip,i0_ip,di0_ip,"
                             "ia_iq,dia_iq,i1_iq,di1_iq,i2_iq,di2_iq,i0_iq,di0_iq")
      .size();
}

enum class Read { Nothing, Currents, Magnitudes, FaultNode };

// Every fault's branch currents read back: all their columns whole (`Currents`), as a caller reading
// them all would, their magnitudes alone, or the branches at the fault node as the tkz module does.
void faults_at_every_node(benchmark::State& state, std::vector<std::int64_t> types, Read read = Read::Nothing) {
  const auto inputs = test::to_short_circuit_inputs(test::read_matpower_case(test::grids_dir() / "case2383wp.m"));
  auto ws = test::short_circuit_workspace_of(inputs);
  auto nonsym = ws->tables().item("nonsym");
  std::size_t faults = 0, failed = 0;
  for (auto _ : state) {
    faults = failed = 0;
    if (ws->nonsymm_shunt(shunt_args("i")).front() <= 0) state.SkipWithError("initialisation failed");
    for (const auto& node : inputs.network.nodes) {
      if (!node.in_service) continue;
      for (const std::int64_t type : types) {
        nonsym->set_size(0);
        nonsym->set_size(1);
        nonsym->read_safe_array(engine::LoadMode::Load, "Num,NumNS,Type,p1",
                                {{Value{std::int64_t{1}}, Value{std::int64_t{1}}, Value{type}, Value{node.number}}});
        ++faults;
        if (ws->nonsymm_shunt(shunt_args("a")).front() <= 0) ++failed;
        if (read == Read::Currents || read == Read::Magnitudes) read_branch_currents(*ws, read == Read::Magnitudes);
        if (read == Read::FaultNode) benchmark::DoNotOptimize(read_fault_node_branches(*ws, node.number));
      }
    }
  }
  state.counters["faults"] = static_cast<double>(faults);
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["factorisations"] = static_cast<double>(engine::short_circuit_factorisations(*ws));
}

BENCHMARK_CAPTURE(faults_at_every_node, three_and_one_phase, std::vector<std::int64_t>{4, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(faults_at_every_node, three_and_one_phase_currents_read, std::vector<std::int64_t>{4, 2}, Read::Currents)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(faults_at_every_node, three_and_one_phase_magnitudes_read, std::vector<std::int64_t>{4, 2},
                  Read::Magnitudes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(faults_at_every_node, three_and_one_phase_fault_node_read, std::vector<std::int64_t>{4, 2},
                  Read::FaultNode)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(faults_at_every_node, shunt_one_three_phase, std::vector<std::int64_t>{0, 2, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Every column of Z1 of case2383wp on the native complex factorisation and on the real one of twice
// the size that it replaced (factorisation included).
void impedance_columns(benchmark::State& state, engine::ComplexSparseLu::Form form) {
  const auto inputs = test::to_short_circuit_inputs(test::read_matpower_case(test::grids_dir() / "case2383wp.m"));
  engine::NetworkStructure structure;
  if (!structure.build(inputs.network)) state.SkipWithError("no structure");
  std::vector<engine::Complex> z;
  double checksum = 0;
  for (auto _ : state) {
    engine::SequenceNetwork network(engine::Sequence::Positive, form);
    network.assemble(inputs, structure);
    if (network.factorise(structure, true) != engine::LuStatus::Ok) state.SkipWithError("not factorised");
    checksum = 0;
    for (int f = 0; f < structure.node_count(); ++f)
      if (network.impedance_column(f, z)) checksum += std::abs(z[static_cast<std::size_t>(f)]);
  }
  state.counters["sum_zff"] = checksum;
}
BENCHMARK_CAPTURE(impedance_columns, native_complex, engine::ComplexSparseLu::Form::Native)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(impedance_columns, real_2x2_blocks, engine::ComplexSparseLu::Form::RealBlocks)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
