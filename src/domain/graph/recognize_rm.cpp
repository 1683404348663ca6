/*
 * Runs the recognition of one loaded model and writes the outcome into its tables. The constructor
 * reads the frames, builds the graph and fixes the first free numbers for load groups, areas and
 * branch groups. recognize() then creates the cluster manager through the virtual make_manager()
 * and matches its clusters to the structure, and set_cluster_rm() writes the results. That order
 * is required, because the writing step takes its data from the manager. The two subclasses differ
 * in the manager they create and in what they write after the common load groups.
 */
#include "domain/graph/recognize_rm.h"

#include <algorithm>

#include <fmt/format.h>
#include <spdlog/logger.h>

#include "core/error/error.h"
#include "core/text/strings.h"
#include "domain/graph/branch_type_check.h"
#include "domain/graph/builder_nx_from_rm.h"
#include "domain/graph/graph_log.h"
#include "domain/grid/power_system_model.h"

namespace velto::graph {
namespace {

// Empty and non-numeric values both give 0, so an empty table starts its numbering at 1. A
// fraction is cut toward zero: 12.7 gives 12.
std::int64_t whole_or_zero(const Value& value) {
  if (is_empty(value)) return 0;
  try {
    return static_cast<std::int64_t>(as_double(value));
  } catch (const ValueError&) {
    return 0;
  }
}

// The table with a sel column of 1.
DataTable selected(DataTable table) {
  table.add_column("sel", Column::from_values(std::vector<Value>(table.row_count(), Value(std::int64_t{1}))));
  return table;
}

}  // namespace

RecognizeRM::RecognizeRM(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions,
                         const char* title)
    : rm(model), node_setsel(text::strip(node_setsel)), regions(std::move(regions)) {
  graph_logger()->info("{}", title);
  grid::TableSet& tb = rm.tb();
  start_number_nga = whole_or_zero(tb.nga().max_key()) + 1;
  start_number_na = whole_or_zero(tb.na().max_key()) + 1;
  // The clamp keeps the first number positive: a largest groupid of -3 becomes 0 and numbering
  // starts at 1, while 7 gives 8.
  start_number_groupid = std::max<std::int64_t>(whole_or_zero(tb.vetv().get_calc_by_fun("groupid", "1", "max")), 0) + 1;
  // The stripped member is passed, not the parameter of the same name, so a selection of blanks
  // counts as no selection. NODE_SETSEL limits the branches to those with both ends among the
  // nodes read.
  data_rm = get_data_from_rm(rm, this->node_setsel, NODE_SETSEL);
  nx_rm = BuilderNxFromRM::create_example(data_rm);
}

void RecognizeRM::recognize(const grid::Structure& structure_, double min_scope, double u_nom_scope,
                            RecognitionAiService* service) {
  check_tip_vetv_nx_rm(rm, nx_rm, true);
  // Must be set before make_manager(), whose overrides pass this member to the manager they
  // construct.
  ai_service = service;
  manager_cluster = make_manager();
  structure = &structure_;
  manager_cluster->add_info_from_structure(structure_, min_scope, u_nom_scope, ai_service);
  manager_cluster->print_clusters();
}

void RecognizeRM::write_load_groups() {
  if (!manager_cluster) throw ValueError("Распознавание не выполнено");
  // The numbering starts above the largest existing key, so the joined groups cannot collide with
  // those already in the model.
  const NgaTables tables = manager_cluster->get_data_nga_for_rm(start_number_nga);
  // Joined, not loaded: a load would replace the model's own groups, which its nodes still refer to;
  // the new groups are numbered above them.
  rm.tb().nga().set_df(tables.ngroup, grid::ImportMode::JOIN);
  graph_logger()->info("Записано групп нагрузки (ngroup): {}", tables.ngroup.row_count());
  rm.tb().node().set_df(tables.node, grid::ImportMode::UPDATE);
  graph_logger()->info("Узлам присвоены группы нагрузки: {}", tables.node.row_count());
  rm.tb().vetv().set_df(tables.vetv, grid::ImportMode::UPDATE);
  graph_logger()->info("Ветвям присвоены группы нагрузки: {}", tables.vetv.row_count());
}

RecognizeRg2::RecognizeRg2(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions)
    : RecognizeRM(model, std::move(node_setsel), std::move(regions), "Распознать сеть РМ из файла RG2") {}

std::unique_ptr<ManagerCluster> RecognizeRg2::make_manager() {
  return std::make_unique<ManagerClusterRg2>(nx_rm, ai_service);
}

void RecognizeRg2::set_cluster_rm() {
  // Comes first because it throws when recognize() has not run; manager() on the next line
  // dereferences the pointer unchecked.
  write_load_groups();
  ManagerClusterRg2& m = manager();
  const auto write_selected = [&](const DataTable& table, const char* what) {
    if (table.row_count() == 0) return;
    graph_logger()->info("{}: {}", what, table.row_count());
    rm.tb().vetv().set_df(selected(table), grid::ImportMode::UPDATE);
  };
  // The call returns the next free number with the table. Storing it lets the line groups below
  // continue after the transformer groups, so the two ranges do not overlap.
  auto [trans_groups, after_trans] = m.get_data_groupid_trans_for_rm(start_number_groupid);
  start_number_groupid = after_trans;
  write_selected(trans_groups, "Группы трехобмотных трансформаторов (groupid)");
  write_selected(m.get_data_dname_vetv_trans_tree_for_rm(), "Имена обмоток трехобмотных трансформаторов");
  write_selected(m.get_data_dname_vetv_trans_two_for_rm(), "Имена двухобмотных трансформаторов");
  auto [line_groups, after_lines] = m.get_data_groupid_line_for_rm(start_number_groupid);
  start_number_groupid = after_lines;
  write_selected(line_groups, "Группы ЛЭП (groupid)");
}

RecognizeRst::RecognizeRst(grid::PowerSystemModel& model, std::string node_setsel, std::vector<std::string> regions)
    : RecognizeRM(model, std::move(node_setsel), std::move(regions), "Распознать сеть РМ из файла RST") {}

std::unique_ptr<ManagerCluster> RecognizeRst::make_manager() {
  return std::make_unique<ManagerClusterRstTkz>(nx_rm, ai_service);
}

void RecognizeRst::set_cluster_rm() {
  // Also guards manager() below, as it throws while there is no manager.
  write_load_groups();
  const DataTable area2 = DataTable::from_rows({"npa", "name"}, {{Value(TKZ_AREA2_NPA), Value(std::string(TKZ_AREA2_NAME))}});
  rm.tb().npa().set_df(area2, grid::ImportMode::JOIN);
  graph_logger()->info("Добавлена территория {} «{}»", TKZ_AREA2_NPA, TKZ_AREA2_NAME);

  graph_logger()->info("Добавление узлам номера района для расчета ТКЗ...");
  const int n = static_cast<int>(start_number_na);
  const DataTable areas = manager().get_df_na_for_rm(n);
  // With no areas assigned, the two area rows are not added either; the territory joined above
  // stays.
  if (areas.row_count() == 0) return;
  Rows main_rows, other_rows;
  for (const auto& row : areas) {
    // Nodes of the base area n also receive names and the display territory; the others get just
    // their area number. If the largest existing area is 4, n is 5 and the second area is 6.
    if (as_int(row["na"]) == n) {
      main_rows.push_back({row["ny"], row["na"], Value(std::int64_t{1}), row["dname"], row["dname_short"],
                           Value(TKZ_AREA2_NPA)});
    } else {
      other_rows.push_back({row["ny"], row["na"], Value(std::int64_t{1})});
    }
  }
  // The two groups are written separately because their columns differ: one table would need name
  // and territory values for the other nodes too.
  if (!main_rows.empty()) {
    rm.tb().node().set_df(DataTable::from_rows({"ny", "na", "sel", "dname", "dname_short", "npa"}, main_rows),
                          grid::ImportMode::UPDATE);
  }
  if (!other_rows.empty()) {
    rm.tb().node().set_df(DataTable::from_rows({"ny", "na", "sel"}, other_rows), grid::ImportMode::UPDATE);
  }
  // Regions "A" and "B" give the prefix "A, B: " in both area names.
  const std::string prefix = text::join(regions, ", ") + ": ";
  const DataTable area = DataTable::from_rows(
      {"na", "name"}, {{Value(std::int64_t{n}), Value(prefix + EnergyClusterTkz::NA_BASE_NAME)},
                       {Value(std::int64_t{n + 1}), Value(prefix + EnergyClusterTkz::NA_OTHER_NAME)}});
  rm.tb().na().set_df(area, grid::ImportMode::JOIN);
  graph_logger()->info("Добавлены районы {} и {}", n, n + 1);
}

}  // namespace velto::graph
