/*
 * Gives callers of the automation interface light handles for the table list, a table, its columns
 * and one column, with the data itself staying in the workspace. A handle holds a reference to the
 * workspace plus ids, so a table is looked up again whenever it is needed. Shared ownership covers
 * the handle only: it does not keep the workspace alive, so a handle must not be used after the
 * workspace is gone.
 */
#pragma once
// Handles of the automation interface over the workspace's store. A handle keeps ids, not
// pointers, so a table or column replaced by a reset is detected instead of being misread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/api/i_tables.h"
#include "engine/workspace/workspace.h"

namespace velto::engine {

class ColumnProxy final : public IColumn {
 public:
  ColumnProxy(Workspace& ws, std::uint64_t table_id, std::uint64_t column_id, int index_hint);

  std::string name() const override;
  ColumnType type() const override;
  int index() const override;
  Value z(long row) const override;
  std::string zs(long row) const override;
  void set_z(long row, const Value& value) override;
  void calc(const Value& value_or_formula) override;
  using IColumn::prop;
  using IColumn::set_prop;
  // The using-declarations above are needed because an override hides the base overloads that
  // share its name.
  Value prop(ColumnProp code) const override;
  // The code is a plain int, unlike in prop(). Workspace::set_column_prop takes the same int and
  // checks its range before casting it to ColumnProp.
  void set_prop(int code, const Value& value) override;

 private:
  Table& table() const;
  int resolve() const;  // column index, raising when the column is gone

  Workspace& ws_;
  std::uint64_t table_id_;
  std::uint64_t column_id_;
  // Mutable so that const readers, resolve() among them, can change it.
  mutable int hint_;
};

class ColumnsProxy final : public IColumns {
 public:
  ColumnsProxy(Workspace& ws, std::uint64_t table_id) : ws_(ws), table_id_(table_id) {}

  int count() const override;
  std::shared_ptr<IColumn> item(const std::string& name) const override;
  std::shared_ptr<IColumn> item(int index) const override;
  int find(const std::string& name) const override;
  std::shared_ptr<IColumn> add(const std::string& name, ColumnType type) override;

 private:
  Workspace& ws_;
  std::uint64_t table_id_;
};

class TableProxy final : public ITable {
 public:
  TableProxy(Workspace& ws, std::uint64_t table_id) : ws_(ws), table_id_(table_id) {}

  std::string name() const override;
  std::string key() const override;
  void set_key(const std::string& key) override;
  Value max_key_value() const override;
  std::string description() const override;
  void set_description(const std::string& description) override;
  std::string template_name() const override;
  void set_template_name(const std::string& name) override;
  long count() const override;
  long size() const override;
  void set_size(long rows) override;
  std::shared_ptr<IColumns> cols() const override;
  void set_sel(const std::string& selection) override;
  long find_next_sel(long previous) const override;
  // A default argument follows the static type of the call, so a call through ITable uses the
  // default declared there, not this one.
  Rows write_safe_array(const std::string& columns, const std::string& flags = "000") const override;
  std::optional<SelectedColumns> selected_columns(const std::string& columns,
                                                  const std::optional<std::string>& selection) override;
  long read_safe_array(LoadMode mode, const std::string& columns, const Rows& rows) override;
  long read_kept_array(LoadMode mode, const std::string& columns, const std::shared_ptr<const Rows>& rows) override;
  void del_rows() override;
  void dup_row(long row) override;
  void add_row() override;

 private:
  // Looks the id up on each call and raises when the store has no such table, so keep the handle
  // rather than the returned reference across a load or a reset.
  Table& table() const { return ws_.table_by_id(table_id_); }

  Workspace& ws_;
  std::uint64_t table_id_;
};

class TablesProxy final : public ITables {
 public:
  // Workspace runs this inside its own initialiser list, before the members declared after
  // tables_proxy_ exist, so the constructor must do no more than bind the reference.
  explicit TablesProxy(Workspace& ws) : ws_(ws) {}

  int count() const override;
  std::shared_ptr<ITable> item(const std::string& name) const override;
  std::shared_ptr<ITable> item(int index) const override;
  int find(const std::string& name) const override;
  std::shared_ptr<ITable> add(const std::string& name) override;

 private:
  Workspace& ws_;
};

}  // namespace velto::engine
