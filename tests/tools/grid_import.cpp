// grid_import CASE.m OUT.rg2: a MATPOWER case as an engine model in physical units, with the
// regime settings' tolerance tightened so that results compare to the reference solutions, and the
// branch ratings as permissible currents with every branch controlled and switchable
// (support/matpower/matpower_ratings.h).
// grid_import CASE.m OUT.rst: the same network as a short-circuit model, its sequence data made by
// the rules of support/matpower/matpower_short_circuit.h (generators x"d = 0.2 p.u. on their own
// rating, none without one, line zero sequence 3 × positive, transformers earthed on their
// higher-voltage side); each generator left without a contribution gets a line of the import log.

#include "core/error/error.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/matpower/matpower_short_circuit.h"
#include "support/regime/network_workspace.h"
#include "support/regime/short_circuit_workspace.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: grid_import CASE.m OUT.rg2|OUT.rst\n");
    return 2;
  }
  try {
    const std::filesystem::path out = argv[2];
    const auto c = velto::test::read_matpower_case(argv[1]);
    if (out.extension() == ".rst") {
      std::vector<std::size_t> unrated;
      const auto inputs = velto::test::to_short_circuit_inputs(c, &unrated);
      for (const std::size_t g : unrated)
        std::printf("gen row %zu (bus %.0f): no rating (mBase 0), no short-circuit contribution\n", g + 1,
                    c.gen[g][velto::test::mp::GEN_BUS]);
      auto ws = velto::test::short_circuit_workspace_of(inputs, velto::test::kReferenceToleranceMva);
      ws->save(argv[2], velto::test::rastr_template("rst"));
      std::size_t earthed = 0;
      for (const auto& n : inputs.nodes) earthed += n.earthed ? 1 : 0;
      std::printf("%s: nodes %zu (earthed %zu), branches %zu, generators %zu\n", argv[2], inputs.network.nodes.size(),
                  earthed, inputs.network.branches.size(), inputs.network.generators.size());
      return 0;
    }
    const auto network = velto::test::to_network(c);
    auto ws = velto::test::workspace_of(network, velto::test::kReferenceToleranceMva);
    velto::test::apply_matpower_ratings(ws->tables(), c, network);
    ws->save(argv[2], velto::test::rastr_template("rg2"));
    std::printf("%s: nodes %zu, branches %zu, generators %zu\n", argv[2], network.nodes.size(),
                network.branches.size(), network.generators.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "grid_import: %s\n", e.what());
    return 1;
  }
}
