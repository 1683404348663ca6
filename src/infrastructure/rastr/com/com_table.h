/*
 * Presents COM automation objects through the engine's table interfaces, so code written against
 * engine::ITables and engine::ITable works on them unchanged. ComTables starts from the workspace
 * and hands out tables by name or index; a table's properties, rows and selection are then reached
 * through ComTable. A ComTable keeps the one automation object it was built with, so the fresh
 * lookup of the collection does not reach a table already handed out.
 */
#pragma once
// The table collection and a table of the RastrWin3 workspace over COM ("Tables", "Item").

#include <memory>

#include "core/office/com/automation_object.h"
#include "engine/api/i_tables.h"

namespace velto::rastr::com {

class ComTable final : public engine::ITable {
 public:
  explicit ComTable(std::shared_ptr<AutomationObject> table) : table_(std::move(table)) {}

  std::string name() const override;
  std::string key() const override;
  void set_key(const std::string& key) override;
  engine::Value max_key_value() const override;
  std::string description() const override;
  void set_description(const std::string& description) override;
  std::string template_name() const override;
  void set_template_name(const std::string& name) override;
  long count() const override;
  long size() const override;
  void set_size(long rows) override;
  std::shared_ptr<engine::IColumns> cols() const override;
  void set_sel(const std::string& selection) override;
  long find_next_sel(long previous) const override;
  // The direction is seen from the table: writing gives its rows out, and read_safe_array takes
  // rows in.
  engine::Rows write_safe_array(const std::string& columns, const std::string& flags) const override;
  long read_safe_array(engine::LoadMode mode, const std::string& columns, const engine::Rows& rows) override;
  void del_rows() override;
  void dup_row(long row) override;
  void add_row() override;

 private:
  std::string text_property(const char* property) const;
  long number_property(const char* property) const;

  std::shared_ptr<AutomationObject> table_;
};

// Asks the workspace for its "Tables" at every use, so that a load that rebuilds them is seen.
class ComTables final : public engine::ITables {
 public:
  explicit ComTables(std::shared_ptr<AutomationObject> workspace) : workspace_(std::move(workspace)) {}

  int count() const override;
  std::shared_ptr<engine::ITable> item(const std::string& name) const override;
  std::shared_ptr<engine::ITable> item(int index) const override;
  int find(const std::string& name) const override;
  std::shared_ptr<engine::ITable> add(const std::string& name) override;

 private:
  // Returned by value with no member to cache it.
  std::shared_ptr<AutomationObject> tables() const;

  // Shared ownership: the workspace object lives at least as long as this collection.
  std::shared_ptr<AutomationObject> workspace_;
};

}  // namespace velto::rastr::com
