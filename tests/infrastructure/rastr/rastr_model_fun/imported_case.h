#pragma once
// A MATPOWER case of the reference grids saved as a steady-state model, the way grid_import makes
// it; made once per process and case.

#include <filesystem>
#include <map>
#include <string>

#include "core/text/path_text.h"
#include "support/matpower/matpower_network.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::rastr::test {

inline std::filesystem::path imported_case(const std::string& name) {
  static auto* dir = new velto::test::TempDir();
  static std::map<std::string, std::filesystem::path> made;
  const auto found = made.find(name);
  if (found != made.end()) return found->second;
  const std::filesystem::path path = dir->path() / text::to_path(name + ".rg2");
  const auto network = velto::test::load_matpower_network(velto::test::grids_dir() / (name + ".m"));
  velto::test::workspace_of(network, 0.01)->save(text::path_text(path), velto::test::rastr_template("rg2"));
  return made[name] = path;
}

}  // namespace velto::rastr::test
