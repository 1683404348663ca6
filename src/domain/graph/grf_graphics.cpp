/*
 * Fills a graphics model in two passes that touch different tables: the topology pass writes nodes
 * and branches and sizes the text and figure tables, the settings pass writes colours, gradients
 * and text layers. Node and branch rows are tied to their text records only by a start index into
 * one shared numbering, nodes first and branches after them, so the record constants, the row
 * counts and the offsets must change together. The settings pass consults the source model to
 * choose rows and writes to the graphics model alone.
 */
#include "domain/graph/grf_graphics.h"

#include <spdlog/logger.h>

#include <string>
#include <utility>
#include <vector>

#include "domain/graph/graph_log.h"
#include "domain/graph/grf_display_tables.h"
#include "domain/graph/grf_tables.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"

namespace velto::graph {
namespace {

constexpr int kLoadMode = 1;

// The frame with one more integer column per offset rule, row k getting start + step × k.
DataTable with_offsets(const DataTable& frame, const std::vector<std::pair<std::string, std::pair<long, long>>>& added) {
  std::vector<ColumnKey> keys = frame.keys();
  for (const auto& [name, rule] : added) keys.emplace_back(name);
  Rows rows;
  for (std::size_t k = 0; k < frame.row_count(); ++k) {
    Row row = frame.row_values(k);
    // A rule of start 70 and step 6 gives rows 0, 1 and 2 the values 70, 76 and 82. The values
    // follow the order in which the names were added to the keys, which puts each under its own
    // column.
    for (const auto& [name, rule] : added) row.emplace_back(std::int64_t{rule.first + rule.second * static_cast<long>(k)});
    rows.push_back(std::move(row));
  }
  return DataTable::from_rows(std::move(keys), rows);
}

// A size of 0 leaves the table alone; a listed column the table lacks is skipped.
void fill_all_rows(rastr::RastrTable table, long size, const std::vector<std::pair<const char*, int>>& defaults) {
  if (size == 0) return;
  // The size is set first so that the defaults cover the full set of rows.
  table.set_size(size);
  for (const auto& [column, value] : defaults) {
    if (table.check_field(column, false)) table.calc_sel("", column, Value(std::int64_t{value}));
  }
}

// Writes the values into one row; a missing column fails with the table's error.
void set_row(rastr::RastrTable& table, long index, const std::vector<std::pair<std::string, Value>>& values) {
  for (const auto& [column, value] : values) table.cols()(*table.check_field(column)).set_z(index, value);
}

void append_row(rastr::RastrTable& table, const std::vector<std::pair<std::string, Value>>& values) {
  table.table().add_row();
  // The added row is taken to be the last, so its index is the new size minus 1.
  set_row(table, table.size() - 1, values);
}

// The table is looked up before the field, so a model without the whole table answers false just
// like one without the field.
bool has_field(rastr::RastrModel& model, const std::string& table, const std::string& field) {
  if (model.tb->find(table) < 0) return false;
  return (*model.tb)(table).check_field(field, false).has_value();
}

Value integer(std::int64_t value) { return Value(value); }

void write_unom(rastr::RastrModel& grf) {
  rastr::RastrTable table = (*grf.tb)("graph_unom");
  // The old rows go first, so a second run does not pile up duplicates.
  table.table().del_rows();
  for (const UnomRow& row : UNOM_ROWS()) {
    append_row(table, {{"unom", Value(row.unom)}, {"wid", integer(row.wid)}, {"color", integer(row.color)}, {"viz", integer(0)}});
  }
}

void write_areas(rastr::RastrModel& grf, rastr::RastrModel& source) {
  if (source.tb->find("area") < 0) return;
  const auto areas = (*source.tb)("area").get_df("na", "");
  // Both checks come before the deletion below: without areas in the source, graph_area keeps the
  // rows it had.
  if (!areas || areas->row_count() == 0) return;
  rastr::RastrTable table = (*grf.tb)("graph_area");
  table.table().del_rows();
  const auto& palette = AREA_COLORS();
  for (std::size_t i = 0; i < areas->row_count(); ++i) {
    // The colour follows the row's position, not the area number, and starts over when the palette
    // runs out: with 8 colours, row 9 gets colour 9 % 8 = 1. The palette must not be empty, or the
    // remainder divides by zero.
    append_row(table, {{"na", areas->at(i, "na")}, {"color", integer(palette[i % palette.size()])}, {"viz", integer(0)}});
  }
}

void write_common(rastr::RastrModel& grf) {
  rastr::RastrTable table = (*grf.tb)("graph_com");
  // An existing row is reused, so its columns outside COM_SETTINGS keep their values.
  if (table.size() == 0) table.table().add_row();
  std::vector<std::pair<std::string, Value>> values;
  for (const auto& [column, value] : COM_SETTINGS()) values.emplace_back(column, integer(value));
  set_row(table, 0, values);
}

void write_gradients(rastr::RastrModel& grf, rastr::RastrModel& source, bool short_circuit) {
  rastr::RastrTable table = (*grf.tb)("graph_grad");
  table.table().del_rows();
  for (const GradRow& row : short_circuit ? GRAD_TKZ() : GRAD_RG2()) {
    // The table name serves this test alone and is not written, so the number of gradients depends
    // on the source model.
    if (!has_field(source, row.table, row.field)) continue;
    append_row(table, {{"field", Value(std::string(row.field))},
                       {"therest", Value(std::string(row.therest))},
                       {"vetvgrad", integer(row.vetvgrad)},
                       {"isnode", integer(row.isnode)},
                       {"name", Value(std::string(row.name))},
                       {"differ", integer(0)},
                       {"diffvals", Value(std::string())}});
  }
}

void write_text_layers(rastr::RastrModel& grf, rastr::RastrModel& source, bool short_circuit) {
  rastr::RastrTable table = (*grf.tb)("graph_settext");
  constexpr long kRows = static_cast<long>(MAX_TEXT_PROFILES) * LAYER_STEP;
  // The table only grows: the last slot is row 4 × 14 + 13 = 69, hence 70 rows, and a longer table
  // keeps its extra ones.
  if (table.size() < kRows) table.set_size(kRows);
  // This is a copy, because the chosen rows are appended to it and the shared tables are const.
  std::vector<TextRow> rows = short_circuit ? TEXT_TKZ() : TEXT_RG2();
  if (!short_circuit) {
    const auto chosen = text_rg2_chosen(has_field(source, "vetv", "S_max"), has_field(source, "vetv", "i_max"));
    rows.insert(rows.end(), chosen.begin(), chosen.end());
  }
  for (const TextRow& row : rows) {
    // Profile 2, slot 3 lands on row 2 × 14 + 3 = 31. Slots that are not listed are not touched by
    // this loop.
    set_row(table, static_cast<long>(row.profile) * LAYER_STEP + row.slot,
            {{"tip", Value(std::string(row.tip))},
             {"sx", integer(row.sx)},
             {"sy", integer(row.sy)},
             {"color", integer(row.color)},
             {"wid", integer(1)},
             {"zapret", integer(row.zapret)},
             {"napr", integer(row.napr)},
             {"ntip", integer(row.ntip)}});
  }
  if (!table.check_field("napr", false)) return;
  for (int profile = 0; profile < MAX_TEXT_PROFILES; ++profile) {
    // This is the last slot of each profile: rows 13, 27, 41, 55 and 69. It runs after the loop
    // above, so 0 wins over a listed napr.
    table.cols()("napr").set_z(static_cast<long>(profile) * LAYER_STEP + 13, integer(0));
  }
}

}  // namespace

void write_graph_topology(rastr::RastrModel& grf, const DataTable& nodes, const DataTable& branches) {
  const long node_count = static_cast<long>(nodes.row_count());
  const long branch_count = static_cast<long>(branches.row_count());
  (*grf.tb)("graph_node")
      .set_df(with_offsets(nodes, {{"ind_text", {0, NODE_TEXT_RECORDS}}, {"ind_fig", {0, NODE_FIGUR_RECORDS}}}),
              std::nullopt, kLoadMode);
  rastr::RastrTable vetv = (*grf.tb)("graph_vetv");
  // Without np in the template, parallel branches are told apart by their order among rows of the same ends.
  DataTable written = branches;
  if (written.contains(PARALLEL_COLUMN) && !vetv.check_field(PARALLEL_COLUMN, false)) {
    written.remove_column(PARALLEL_COLUMN);
  }
  // Branch blocks start where the node blocks end, otherwise a branch and a node would share text
  // records.
  vetv.set_df(with_offsets(written, {{"ind_text", {NODE_TEXT_RECORDS * node_count, VETV_TEXT_RECORDS}}}), std::nullopt,
              kLoadMode);
  // Every profile needs a full set of records: 10 nodes and 12 branches take 5 × (70 + 72) = 710
  // rows. The offsets written above point into the first set.
  const long text_rows = MAX_TEXT_PROFILES * (NODE_TEXT_RECORDS * node_count + VETV_TEXT_RECORDS * branch_count);
  // Figures are not multiplied by the profiles: 10 nodes take 30 rows.
  const long figur_rows = NODE_FIGUR_RECORDS * node_count;
  fill_all_rows((*grf.tb)("graph_text"), text_rows,
                {{"w_x", 50}, {"w_y", 50}, {"size_x", 50}, {"size_y", 50}, {"viz", 1}, {"ugol", 0}});
  fill_all_rows((*grf.tb)("graph_figur"), figur_rows, {{"zapret", 1}, {"npr", 0}, {"size", 50}});
  graph_logger()->info("Графика .grf: graph_text={}, graph_figur={} строк", text_rows, figur_rows);
}

// Each step writes its own table, so none relies on the one before it. The short-circuit flag
// matters only for gradients and text layers.
void apply_grf_graphics(rastr::RastrModel& grf, rastr::RastrModel& source, bool short_circuit) {
  write_unom(grf);
  write_areas(grf, source);
  write_common(grf);
  write_gradients(grf, source, short_circuit);
  write_text_layers(grf, source, short_circuit);
  graph_logger()->info("Графика .grf: настройки отображения применены ({})", short_circuit ? "ТКЗ" : "режим");
}

}  // namespace velto::graph
