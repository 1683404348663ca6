/*
 * Serves table reads from memory and loads hand-written rows for them. fill replaces the node and
 * branch frames; get_df then splits the field list, filters rows through a named selection and
 * copies out the requested columns in request order. A selection is found by its exact text, so a
 * test registers it before reading with it.
 */
#include "domain/graph/fake_model.h"

#include "core/error/error.h"
#include "core/table/table_select.h"
#include "domain/graph/rm_frames.h"

namespace velto::graph::test {

std::optional<DataTable> FakeTable::get_df(const std::string& fields, const std::string& selection) {
  std::vector<ColumnKey> keys;
  std::size_t start = 0;
  // The bound is inclusive, so "ny," yields a last empty piece at start 3, which is skipped;
  // substr accepts a start equal to the size.
  while (start <= fields.size()) {
    const std::size_t comma = fields.find(',', start);
    const std::string field = fields.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // A model table has every field the program asks for; absent ones here read as empty.
    if (!field.empty()) keys.emplace_back(field);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  DataTable rows = data;
  if (!selection.empty()) {
    const auto found = selections.find(selection);
    if (found == selections.end()) throw ValueError("unknown selection " + selection);
    rows = filter_rows(data, found->second);
  }
  // No rows is reported as no frame, whether the table was empty or the filter removed everything.
  if (rows.row_count() == 0) return std::nullopt;
  DataTable out(rows.labels());
  for (const ColumnKey& key : keys) {
    if (rows.contains(key)) {
      out.add_column(key, rows.column(key));
    } else {
      // One default Value per row keeps this column as long as the others.
      out.add_column(key, Column::from_values(std::vector<Value>(rows.row_count())));
    }
  }
  return out;
}

void fill(FakeModel& model, const std::vector<NodeRow>& nodes, const std::vector<BranchRow>& branches) {
  Rows node_rows;
  for (const NodeRow& n : nodes) node_rows.push_back({Value(n.ny), Value(n.name), Value(n.uhom), Value(std::int64_t{0})});
  model.node_table.data = DataTable::from_rows({"ny", "name", "uhom", "sta"}, node_rows);
  Rows branch_rows;
  for (const BranchRow& b : branches) {
    branch_rows.push_back({Value(b.ip), Value(b.iq), Value(b.np), Value(b.tip), Value(b.r), Value(b.x), Value(b.name),
                           Value(std::int64_t{0})});
  }
  model.vetv_table.data = DataTable::from_rows({"ip", "iq", "np", "tip", "r", "x", "name", "sta"}, branch_rows);
}

}  // namespace velto::graph::test
