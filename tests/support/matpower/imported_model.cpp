/*
 * Reads a MATPOWER case, converts it to a network, loads it into a workspace, applies the ratings
 * and then marks branches. The marks must go in before the save for the rg2 file to hold them. The
 * network is returned with the number of branches marked.
 */
#include "support/matpower/imported_model.h"

#include <map>

#include "core/text/path_text.h"
#include "engine/api/i_table.h"
#include "support/matpower/matpower_network.h"
#include "support/matpower/matpower_ratings.h"
#include "support/regime/network_workspace.h"
#include "support/temp_dir.h"

namespace velto::test {

ImportedModel write_imported_model(
    const std::filesystem::path& matpower_case, const std::filesystem::path& rg2,
    const std::function<bool(const engine::NetworkBranch&, double from_kv, double to_kv)>& switched) {
  const auto c = read_matpower_case(matpower_case);
  ImportedModel model{to_network(c)};
  auto ws = workspace_of(model.network, kReferenceToleranceMva);
  apply_matpower_ratings(ws->tables(), c, model.network);
  std::map<std::int64_t, double> kv;
  for (const auto& node : model.network.nodes) kv[node.number] = node.nominal_kv;
  Rows marks;
  for (const auto& branch : model.network.branches) {
    // An empty callback marks every branch; otherwise both ends must be in the node list, since
    // at() throws.
    const bool marked = !switched || switched(branch, kv.at(branch.from), kv.at(branch.to));
    model.switched += marked ? 1 : 0;
    // The order is that of the columns named below: a marked branch 1-2 with parallel number 0
    // gives 1, 2, 0, 1.
    marks.push_back({Value{static_cast<std::int64_t>(branch.from)}, Value{static_cast<std::int64_t>(branch.to)},
                     Value{static_cast<std::int64_t>(branch.parallel)}, Value{std::int64_t{marked ? 1 : 0}}});
  }
  ws->tables().item("vetv")->read_safe_array(engine::LoadMode::Update, "ip,iq,np,disable", marks);
  ws->save(text::path_text(rg2), rastr_template("rg2"));
  return model;
}

}  // namespace velto::test
