#pragma once
// An empty steady-state model made from the shipped template, filled row by row by the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../model_fixture.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::rastr::test {

using I = std::int64_t;

class BlankModel : public ::testing::Test {
 protected:
  void SetUp() override {
    RastrFile::patterns = shipped_templates();
    CalcMessagesCollector::clear();
    new_model();
  }
  // A fresh empty model in place of the current one.
  void new_model() {
    rm_ = std::make_unique<RastrModel>(dir_ / "m.rg2", true);
    rm_->fl.new_file("rg2");
  }
  void TearDown() override {
    RastrFile::patterns.reset();
    CalcMessagesCollector::clear();
  }

  RastrModel& rm() { return *rm_; }
  RastrTable table(const std::string& name) { return (*rm_->tb)(name); }
  // Appends rows (merge by key).
  void add(const std::string& table_name, const std::string& columns, const Rows& rows) {
    table(table_name).set_array(columns, rows, 3);
  }
  Value value(const std::string& table_name, const std::string& field, const std::string& selection) {
    return table(table_name).get_value_column_by_sel(field, selection);
  }
  long rows(const std::string& table_name, const std::string& selection) {
    RastrTable t = table(table_name);
    t.select(selection);
    return t.count();
  }

  velto::test::TempDir dir_;
  std::unique_ptr<RastrModel> rm_;
};

}  // namespace velto::rastr::test
