#pragma once
// One table of the workspace. The selection is state of the table: it stays in force for every
// later read until it is set again; the empty selection means all rows.

#include <memory>
#include <optional>
#include <string>

#include "engine/api/i_columns.h"

namespace velto::engine {

class ITable {
 public:
  virtual ~ITable() = default;

  virtual std::string name() const = 0;
  // Comma list of the key fields ("ny", "ip,iq,np"); empty for a table without a key.
  virtual std::string key() const = 0;
  virtual void set_key(const std::string& key) = 0;
  // Largest value of the (first) key field; 0 for an empty table.
  virtual Value max_key_value() const = 0;
  virtual std::string description() const = 0;
  virtual void set_description(const std::string& description) = 0;
  virtual std::string template_name() const = 0;
  virtual void set_template_name(const std::string& name) = 0;
  // Rows of the current selection.
  virtual long count() const = 0;
  // Rows of the table; setting it truncates or appends default rows.
  virtual long size() const = 0;
  virtual void set_size(long rows) = 0;
  virtual std::shared_ptr<IColumns> cols() const = 0;

  virtual void set_sel(const std::string& selection) = 0;
  // Next selected row after `previous` (-1 starts at the top); -1 at the end.
  virtual long find_next_sel(long previous) const = 0;
  // One row per selected row, values in the order of the comma list of columns.
  virtual Rows write_safe_array(const std::string& columns, const std::string& flags = "000") const = 0;
  // Sets the selection when one is given, then gives the selected rows and the values of the comma
  // list of columns there, each formula evaluated once per row for the selection and the values.
  // Nothing when the workspace cannot: the caller then reads write_safe_array.
  virtual std::optional<SelectedColumns> selected_columns(const std::string& /*columns*/,
                                                          const std::optional<std::string>& /*selection*/) {
    return std::nullopt;
  }
  // Bulk write by load mode; answers the number of rows written or appended.
  virtual long read_safe_array(LoadMode mode, const std::string& columns, const Rows& rows) = 0;
  // The same for rows that never change once made: a workspace may know them again by their address
  // (a restore writes the same saved rows after every change).
  virtual long read_kept_array(LoadMode mode, const std::string& columns, const std::shared_ptr<const Rows>& rows) {
    return read_safe_array(mode, columns, *rows);
  }
  virtual void del_rows() = 0;
  // Copies row `row` to index row + 1.
  virtual void dup_row(long row) = 0;
  // Appends a default row at index size() - 1.
  virtual void add_row() = 0;
};

}  // namespace velto::engine
