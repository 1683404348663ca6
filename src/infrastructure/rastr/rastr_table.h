#pragma once
// Wrapper of one table of the calculation package: selections, bulk reads and writes, aggregates,
// assignment by value or formula, row search by selection or key, and row deletion, duplication and
// addition. The selection belongs to the package's table: it stays in force for later reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/table/data_table.h"
#include "engine/api/i_rastr.h"
#include "infrastructure/rastr/columns.h"

namespace velto::rastr {

class RastrTable {
 public:
  // A missing table object raises "Таблица не найдена или не инициализирована.".
  RastrTable(std::shared_ptr<engine::ITable> table, engine::IRastr& rastr);

  engine::IRastr& rastr() const { return *rastr_; }
  engine::ITable& table() const { return *table_; }
  const Columns& cols() const { return cols_; }

  std::string name() const { return table_->name(); }
  std::string key() const { return table_->key(); }
  Value max_key() const { return table_->max_key_value(); }
  std::string description() const { return table_->description(); }
  long count() const { return table_->count(); }
  long size() const { return table_->size(); }
  void set_size(long rows) { table_->set_size(rows); }
  std::string str() const { return name(); }

  // Rows of the selection (set first when given; "" selects all rows) for a comma list of columns;
  // an empty list means every column of filter_names.
  Rows get_array(const std::string& columns, const std::optional<std::string>& selection = std::nullopt);
  // The rows of get_array as a frame whose columns are named by the list; no rows gives no frame.
  std::optional<DataTable> get_df(const std::string& columns = "",
                                  const std::optional<std::string>& selection = std::nullopt);
  // The frame of get_df with the indices of its rows in the table.
  struct FoundRows {
    DataTable frame;
    std::vector<std::uint32_t> rows;
  };
  std::optional<FoundRows> get_df_with_rows(const std::string& columns = "",
                                            const std::optional<std::string>& selection = std::nullopt);
  // Writes the frame's rows with set_array; no columns means the frame's own column names.
  long set_df(const DataTable& frame, const std::optional<std::string>& columns = std::nullopt, int type_ = 2);
  // Bulk write in a load mode (Update by default); the package's answer.
  long set_array(const std::string& columns, const Rows& rows, int type_ = 2);
  // The same for rows that never change once made (saved states written back again and again).
  long set_kept_array(const std::string& columns, const std::shared_ptr<const Rows>& rows, int type_ = 2);
  RastrTable& select(const std::string& selection);
  long find_next_sel(long prev_index = -1) const { return table_->find_next_sel(prev_index); }
  // Sets the selection and assigns a number, text, column name or formula to the selected rows.
  void calc_sel(const std::string& selection, const std::string& column, const Value& value);
  // One literal value in every selected row, written with the key fields (never read as a formula).
  void set_value_by_sel(const std::string& selection, const std::string& column, const Value& value, int type_ = 2);
  // One number in every row of the selection in force, which is not evaluated again.
  void set_number_on_selection(const std::string& column, const Value& number);
  // Assignment by the column type (see the implementation).
  void set_value_by_formula(const std::string& selection, const std::string& column, const Value& formula);
  // The package's aggregate "min", "max", "val" or "sum"; a blank selection is taken as "1".
  Value get_calc_by_fun(const std::string& column, const std::string& selection = "1",
                        const std::string& fun_name = "max");
  // The column's value in the one row of a selection.
  Value get_value_column_by_sel(const std::string& column, const std::string& selection);
  // The trimmed name; a missing field raises with `error`, else gives nothing.
  std::optional<std::string> check_field(const std::string& name, bool error = true) const;
  // The first selected row (-1 when none); raises unless exactly one row is selected, with `error`.
  long index_by_sel(const std::string& sel, bool error = true);
  // The row of a key: (ip, iq) or (ip, iq, np) for vetv, the single key value for other tables.
  long index_by_key(const std::vector<Value>& key);
  void clear() { table_->set_size(0); }
  std::string del_row(const std::string& selection);
  std::string copy_row(long index, const std::optional<std::string>& new_key = std::nullopt);
  // Appends a row with the given field values in order; the new row's index.
  long add_row(const std::vector<std::pair<std::string, Value>>& fields);

 private:
  // get_df_with_rows; the rows' indices are gathered only when `with_rows` (a second pass over the
  // selection where the table gives no typed columns).
  std::optional<FoundRows> found_frame(const std::string& columns, const std::optional<std::string>& selection,
                                       bool with_rows);
  std::string column_list(const std::string& columns) const;

  std::shared_ptr<engine::ITable> table_;
  engine::IRastr* rastr_;
  Columns cols_;
};

}  // namespace velto::rastr
