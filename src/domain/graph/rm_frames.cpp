/*
 * Reads a model's node, branch and zone tables into the frames from which the graph is built. The
 * extension decides which extra columns are requested. Nodes are read first, because both the
 * filtering of branches and the joined columns depend on them. Missing nodes or branches stop the
 * reading with an error, while missing zone tables are left as empty optionals.
 */
#include "domain/graph/rm_frames.h"

#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "core/error/error.h"
#include "core/table/table_select.h"
#include "domain/graph/graph_log.h"
#include "domain/graph/graph_nx.h"
#include "domain/grid/power_system_model.h"

namespace velto::graph {

bool is_short_circuit_model(const grid::PowerSystemModel& model) { return model.extension() == "rst"; }

namespace {

// The ip node's ny and uhom beside each branch, as a left join.
void join_ip_node(DataTable& vetv, const DataTable& node) {
  std::unordered_map<NodeKey, std::size_t> row_of;
  const std::size_t ny_col = node.position("ny");
  const std::size_t uhom_col = node.position("uhom");
  // emplace keeps the first row when a node number repeats. Both sides of the lookup go through
  // node_key, so ny and ip are compared in the same form.
  for (std::size_t r = 0; r < node.row_count(); ++r) row_of.emplace(node_key(node.at(r, ny_col)), r);
  std::vector<Value> ny, uhom;
  const std::size_t ip_col = vetv.position("ip");
  for (std::size_t r = 0; r < vetv.row_count(); ++r) {
    const auto found = row_of.find(node_key(vetv.at(r, ip_col)));
    ny.push_back(found == row_of.end() ? Value() : node.at(found->second, ny_col));
    uhom.push_back(found == row_of.end() ? Value() : node.at(found->second, uhom_col));
  }
  // A caller's own field list may already have brought these columns, so they are dropped before
  // the joined ones are added.
  if (vetv.contains("ny")) vetv.remove_column("ny");
  if (vetv.contains("uhom")) vetv.remove_column("uhom");
  vetv.add_column("ny", Column::from_values(ny));
  vetv.add_column("uhom", Column::from_values(uhom));
}

// A table with no rows is reported like one that could not be read, so callers have a single case
// to test.
std::optional<DataTable> read_whole(grid::TableAccessor& table, const std::string& fields) {
  auto frame = table.get_df(fields, "");
  if (frame && frame->row_count() == 0) return std::nullopt;
  return frame;
}

}  // namespace

RmFrames get_data_from_rm(grid::PowerSystemModel& model, const std::string& node_setsel,
                          const std::string& vetv_setsel, const RmFieldLists& fields) {
  graph_logger()->info("Получение данных из РМ.");
  const bool rst = is_short_circuit_model(model);
  // The extra lists begin with their own comma or are empty, so a custom base list must not end
  // with one.
  const std::string node_fields = fields.node + (rst ? FIELDS_NODE_RST : FIELDS_NODE_RG2);
  const std::string vetv_fields = fields.vetv + (rst ? FIELDS_EDGE_RST : FIELDS_EDGE_RG2);

  auto node = model.tb().node().get_df(node_fields, node_setsel);
  if (!node || node->row_count() == 0) {
    if (!node_setsel.empty()) {
      throw ValueError(fmt::format("По выборке узлов «{}» строк в таблице node не найдено", node_setsel));
    }
    throw ValueError("Нет узлов в базе данных РМ");
  }

  // NODE_SETSEL is a marker and not a table selection, so it is replaced by an empty selection and
  // the filtering is done here. With no node selection the marker keeps the whole branch table.
  const bool between_nodes = vetv_setsel == NODE_SETSEL && !node_setsel.empty();
  const std::string selection = vetv_setsel == NODE_SETSEL ? "" : vetv_setsel;
  auto vetv = model.tb().vetv().get_df(vetv_fields, selection);
  if (!vetv || vetv->row_count() == 0) throw ValueError("Нет ветвей в базе данных РМ");

  if (between_nodes) {
    std::unordered_set<NodeKey> read;
    for (const auto& row : *node) read.insert(node_key(row["ny"]));
    *vetv = filter_rows(*vetv, [&](const RowView& row) {
      // Both ends must have been read: with nodes 1 and 2 selected, branch 1-2 stays and branch
      // 2-3 goes.
      return read.contains(node_key(row["ip"])) && read.contains(node_key(row["iq"]));
    });
    if (vetv->row_count() == 0) {
      throw ValueError(fmt::format("Нет ветвей между узлами по выборке «{}»", node_setsel));
    }
  }
  // Has to precede the moves below, which empty both local tables. After the filter above, each
  // remaining branch finds its ip node; blanks can appear only when that filter was not applied.
  join_ip_node(*vetv, *node);

  RmFrames frames{std::move(*node), std::move(*vetv), std::nullopt, std::nullopt, std::nullopt};
  frames.area = read_whole(model.tb().na(), fields.area);
  frames.area2 = read_whole(model.tb().npa(), fields.area2);
  frames.darea = read_whole(model.tb().no(), fields.darea);
  return frames;
}

}  // namespace velto::graph
