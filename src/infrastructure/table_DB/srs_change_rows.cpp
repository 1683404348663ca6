/*
 * Turns combinations into rows of "SRS_Changes" and the rows into a typed table.
 * append_srs_change_rows fills cells by position and srs_change_table names and types those
 * positions, so both must list the twelve columns in the same order.
 */
#include "infrastructure/table_DB/srs_change_rows.h"

#include "infrastructure/table_DB/keys_table_db.h"
#include "infrastructure/table_DB/meta/situation_meta.h"

namespace velto {
namespace {

template <class T>
Value value_or_null(const std::optional<T>& value) {
  return value ? Value(*value) : Value();
}

Value list_or_null(const std::optional<std::vector<std::string>>& items) {
  // A list that encodes to no value becomes a null cell.
  return value_or_null(SRSChangeMeta::encode_list(items));
}

}  // namespace

void append_srs_change_rows(Rows& rows, const IManagerCombination& mg_comb, std::int64_t rm_id, std::int64_t comb_id,
                            std::int64_t action_id) {
  for (const CombinationElement& pair : mg_comb.commutator().gen_elements()) {
    const IElementCombination& element = pair.element;
    // A missing table name or s_key is stored as empty text, while a missing index, key or list is
    // stored as null.
    rows.push_back(Row{rm_id, comb_id, action_id, std::string(enum_value(pair.role)), element.table().value_or(""),
                       element.s_key().value_or(""), value_or_null(element.index()), value_or_null(element.key()),
                       element.dname(), list_or_null(element.current_scheme()), element.scheme_info(),
                       list_or_null(element.description_actions())});
  }
}

DataTable srs_change_table(const Rows& rows) {
  using K = KeyTableSRSChangesDB;
  using T = ColumnType;
  // The types are given outright, as rows may be empty or hold only nulls in a column.
  return DataTable::from_rows(
      {std::string(K::rm_id), std::string(K::comb_id), std::string(K::action_id), std::string(K::element_role),
       std::string(K::table_name), std::string(K::s_key), std::string(K::element_index), std::string(K::element_key),
       std::string(K::dname), std::string(K::current_scheme), std::string(K::scheme_info),
       std::string(K::description_actions)},
      {T::Int, T::Int, T::Int, T::Text, T::Text, T::Text, T::Int, T::Text, T::Text, T::Text, T::Text, T::Text}, rows);
}

}  // namespace velto
