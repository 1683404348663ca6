#pragma once
// A MATPOWER case written as a regime model the way grid_import writes it (ratings as permissible
// currents, every branch controlled), with the branches that may be switched off chosen by the
// caller; the studies over real-sized networks start from it.

#include <cstddef>
#include <filesystem>
#include <functional>

#include "engine/regime/network.h"

namespace velto::test {

struct ImportedModel {
  engine::Network network;
  std::size_t switched = 0;  // branches marked to be switched off
};

// `switched` tells for a branch (with the nominal voltages of its ends, kV) whether it is marked in
// the field "disable"; none given: every branch, as grid_import marks them.
ImportedModel write_imported_model(
    const std::filesystem::path& matpower_case, const std::filesystem::path& rg2,
    const std::function<bool(const engine::NetworkBranch&, double from_kv, double to_kv)>& switched = {});

}  // namespace velto::test
