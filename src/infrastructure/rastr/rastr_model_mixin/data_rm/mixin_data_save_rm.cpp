/*
 * Applies one outage to the model and afterwards tries to feed the loaded nodes that lost supply.
 * Both steps take keys, row positions, initial states and branch data from the element stores, so
 * the stores must be filled first, while the present node states are read from the model tables.
 * Changes go straight into those tables and the stores keep the initial picture, against which a
 * later call can still compare.
 */
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {
namespace {

const auto& mixin_data_save_rm_logger() {
  static const auto log = velto::log::get("velto.infrastructure.rastr.rastr_model_mixin.data_rm");
  return log;
}

// A branch counts as a switch when its initial r and x are both below this, in ohms.
constexpr double SWITCH_IMPEDANCE = 0.011;

// Items already begin with a space, so joining " A (1)" and " B (2)" by a bare comma gives " A
// (1), B (2). "; the final blank separates this list from a following one.
std::string node_list(const std::vector<std::string>& items) { return text::join(items, ",") + ". "; }

}  // namespace

bool MixinDataSaveRm::disable_elements(const std::string& table_name, long ndx) {
  RastrTable table = (*rm_->tb)(table_name);
  const long size = table.size();
  if (ndx < 0 || ndx >= size) {
    VLOG_WARN(mixin_data_save_rm_logger(), "Индекс {} вне диапазона таблицы \"{}\": ndx={}, размер таблицы={}", ndx, table_name, ndx,
              size);
    return false;
  }
  const BaseDataRM& store = dt.store(table_name);
  // The row is turned into a key through the initial reading, so the table must still hold its
  // rows in that order.
  const BaseDataRM::Key& key = store.i_key.at(static_cast<std::size_t>(ndx));
  // The test uses the initial state, not the present one: an element switched off by an earlier
  // step of the combination is written again and reported as true.
  if (store.sta.at(key) != 0) return false;
  if (table_name == "vetv") {
    // A grouped branch is switched through a selection that covers its whole group, itself
    // included, so the single-row writes below are skipped.
    if (const auto group = dt.vetv().v_gr.find(key); group != dt.vetv().v_gr.end()) {
      const std::string selection = "groupid=" + std::to_string(group->second);
      table.calc_sel(selection, "sta", Value{std::int64_t{1}});
      table.calc_sel(selection, "sel", Value{std::int64_t{1}});
      return true;
    }
  }
  // The key of a node is a single number, which is why it can be taken out as an integer here; for
  // a branch this access would throw.
  if (table_name == "node") disable_lep_from_node_side(std::get<std::int64_t>(key));
  table.cols()("sta").set_z(ndx, Value{std::int64_t{1}});
  table.cols()("sel").set_z(ndx, Value{std::int64_t{1}});
  return true;
}

void MixinDataSaveRm::disable_lep_from_node_side(std::int64_t ny) {
  const DataVetvRM& branches = dt.vetv();
  const auto lines = branches.node__all_vetv.find(ny);
  if (lines == branches.node__all_vetv.end()) return;
  Column sta = (*rm_->tb).vetv().cols()("sta");
  for (const BaseDataRM::Key& key : lines->second) {
    // Transformers and switches at the node are passed over and keep their state.
    if (branches.v_tip.at(key) != 0) continue;
    const auto ip = std::get<BranchKey>(key).ip;
    sta.set_z(branches.key_i.at(key), Value{std::int64_t{ip == ny ? 2 : 3}});
  }
}

std::string MixinDataSaveRm::node_include() {
  RastrTable node_table = (*rm_->tb).node();
  const Rows off_nodes = node_table.get_array("ny,sta,pn,qn,pg,qg", std::string("sta"));
  Column node_sta = node_table.cols()("sta");
  Column branch_sta = (*rm_->tb).vetv().cols()("sta");
  const DataNodeRM& nodes = dt.node();
  const DataVetvRM& branches = dt.vetv();

  std::vector<std::string> restored;
  std::vector<std::string> unsupplied;
  for (const Row& row : off_nodes) {
    const std::int64_t ny = as_int(row[0]);
    const BaseDataRM::Key key{ny};
    // The present state is compared with the stored one, so a node that was already off in the
    // initial model is not reported as unsupplied.
    const auto initial = nodes.sta.find(key);
    // A node the initial model did not have, or one in its initial state, did not lose supply.
    if (initial == nodes.sta.end() || as_int(row[1]) == initial->second) continue;
    if (as_double(row[2]) == 0.0 || as_double(row[3]) == 0.0) continue;

    bool supplied = false;
    if (const auto joined = branches.ny_join_vetv.find(ny); joined != branches.ny_join_vetv.end()) {
      for (const BaseDataRM::Key& branch : joined->second) {
        const auto& [r, x, b] = branches.rxb.at(branch);
        if (!(r < SWITCH_IMPEDANCE && x < SWITCH_IMPEDANCE)) continue;
        const auto& [ip, iq, np] = std::get<BranchKey>(branch);
        const std::int64_t other = ip == ny ? iq : ip;
        const auto other_row = nodes.key_i.find(BaseDataRM::Key{other});
        // The neighbour's state is read live from the table, so a node switched on earlier in this
        // pass can feed a later one. A node already passed is not tried again when its neighbour
        // comes on later.
        if (other_row == nodes.key_i.end() || as_int(node_sta.z(other_row->second)) != 0) continue;
        node_sta.set_z(nodes.key_i.at(key), Value{std::int64_t{0}});
        // The switch is closed together with the node, whatever its state was, and the first
        // suitable one ends the search.
        branch_sta.set_z(branches.key_i.at(branch), Value{std::int64_t{0}});
        supplied = true;
        break;
      }
    }
    const std::string item = " " + nodes.name_by_key.at(key) + " (" + std::to_string(ny) + ")";
    (supplied ? restored : unsupplied).push_back(item);
  }

  std::string report;
  if (!restored.empty()) report += "Восстановлено питание узлов:" + node_list(restored);
  if (!unsupplied.empty()) report += "Узлы, оставшиеся без питания:" + node_list(unsupplied);
  // Trimming removes the blank after the last list; with neither list filled the result is empty
  // and nothing is logged.
  const std::string result(text::strip(report));
  if (!result.empty()) VLOG_INFO(mixin_data_save_rm_logger(), "{}", result);
  return result;
}

}  // namespace velto::rastr
