/*
 * Builds a table of named nodes from the model and searches it by text. The constructor reads the
 * node table once; filters and searches then work on the copy in df_node and leave base_df_node as
 * it was. Filters add up until init_copy starts the copy afresh.
 */
#include "infrastructure/rastr/rastr_model_fun/find_in_rm.h"

#include <algorithm>

#include "core/table/string_matching.h"
#include "core/table/table_select.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::rastr {

FindNode::FindNode(RastrModel& rm, const std::optional<std::string>& selection) {
  Rows named;
  for (const Row& row : rm.tb->node().get_array(node_fields, selection)) {
    std::string name;
    // Takes dname, then dname_short, then name, stopping at the first that is not blank after
    // trimming.
    for (std::size_t i = 1; i <= 3 && name.empty(); ++i) name = std::string(text::strip(as_text(row[i])));
    if (name.empty()) continue;
    named.push_back({row[0], name, row[4], row[5], row[6]});
  }
  base_df_node = DataTable::from_rows(
      {"ny", "dname", "uhom", "na", "npa"},
      {ColumnType::Int, ColumnType::Text, ColumnType::Float, ColumnType::Int, ColumnType::Int}, named);
}

void FindNode::filter_row(const std::string& field_name, const Value& value) {
  filter_row(field_name, std::vector<Value>{value});
}

void FindNode::filter_row(const std::string& field_name, const std::vector<Value>& values) {
  // Without a copy the filter makes one, while find_for_name returns nothing instead.
  if (!df_node) init_copy();
  df_node = filter_rows(*df_node, ColumnKey(field_name), [&](const Value& cell) {
    return std::any_of(values.begin(), values.end(), [&](const Value& v) {
      // Numbers are compared as doubles, so an integer 110 matches a cell holding 110.0.
      return is_number(v) && is_number(cell) ? as_double(v) == as_double(cell) : v == cell;
    });
  });
}

std::optional<DataTable> FindNode::find_for_name(const std::string& value) const {
  if (!df_node) return std::nullopt;
  return find_in_df(*df_node, FIELD_NAME, value);
}

}  // namespace velto::rastr
