// grid_import CASE.m OUT.rg2: a MATPOWER case as an engine model in physical units, with the
// regime settings' tolerance tightened so that results compare to the reference solutions.

#include "core/error/error.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: grid_import CASE.m OUT.rg2\n");
    return 2;
  }
  try {
    const auto network = velto::test::load_matpower_network(argv[1]);
    auto ws = velto::test::workspace_of(network, velto::test::kReferenceToleranceMva);
    ws->save(argv[2], velto::test::rastr_template("rg2"));
    std::printf("%s: nodes %zu, branches %zu, generators %zu\n", argv[2], network.nodes.size(),
                network.branches.size(), network.generators.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "grid_import: %s\n", e.what());
    return 1;
  }
}
