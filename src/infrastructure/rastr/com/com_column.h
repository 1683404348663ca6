/*
 * Two adapters let code written against the engine's column interfaces work on automation objects.
 * The collection wraps what its item and add calls obtain in new column objects, and neither class
 * copies table data, so reads go to the automation object.
 */
#pragma once
// The column collection and a column of a RastrWin3 table over COM ("Cols", "Item").

#include <memory>

#include "core/office/com/automation_object.h"
#include "engine/api/i_columns.h"

namespace velto::rastr::com {

class ComColumn final : public engine::IColumn {
 public:
  // The pointer must not be null, as the methods use it without a test.
  explicit ComColumn(std::shared_ptr<AutomationObject> column) : column_(std::move(column)) {}

  std::string name() const override;
  engine::ColumnType type() const override;
  int index() const override;
  engine::Value z(long row) const override;
  std::string zs(long row) const override;
  void set_z(long row, const engine::Value& value) override;
  void calc(const engine::Value& value_or_formula) override;
  engine::Value prop(engine::ColumnProp code) const override;
  // Overriding prop and set_prop hides the base class overloads of the same names; the using lines
  // below bring them back.
  void set_prop(int code, const engine::Value& value) override;
  using engine::IColumn::prop;
  using engine::IColumn::set_prop;

 private:
  std::shared_ptr<AutomationObject> column_;
};

class ComColumns final : public engine::IColumns {
 public:
  explicit ComColumns(std::shared_ptr<AutomationObject> columns) : columns_(std::move(columns)) {}

  int count() const override;
  // A new wrapper is made on each call, so two pointers to the same column differ.
  std::shared_ptr<engine::IColumn> item(const std::string& name) const override;
  std::shared_ptr<engine::IColumn> item(int index) const override;
  int find(const std::string& name) const override;
  std::shared_ptr<engine::IColumn> add(const std::string& name, engine::ColumnType type) override;

 private:
  std::shared_ptr<AutomationObject> columns_;
};

}  // namespace velto::rastr::com
