#pragma once
// A calculation model held in memory: tables as frames, selections as named row filters, and
// every write kept for the test to read.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/table/data_table.h"
#include "domain/grid/power_system_model.h"

namespace velto::graph::test {

class FakeTable : public grid::TableAccessor {
 public:
  DataTable data;
  std::map<std::string, std::function<bool(const RowView&)>> selections;
  std::vector<std::pair<DataTable, grid::ImportMode>> writes;

  Value max_key_value;
  Value calc_value;

  Value max_key() const override { return max_key_value; }
  std::optional<DataTable> get_df(const std::string& fields, const std::string& selection) override;
  long set_df(const DataTable& table, grid::ImportMode type_) override {
    writes.emplace_back(table, type_);
    return 0;
  }
  Value get_calc_by_fun(const std::string&, const std::string&, const std::string&) override { return calc_value; }
};

class FakeModel : public grid::PowerSystemModel, public grid::TableSet {
 public:
  explicit FakeModel(std::string extension = "rg2") : extension_(std::move(extension)) {}
  std::string extension() const override { return extension_; }
  grid::TableSet& tb() override { return *this; }
  grid::TableAccessor& node() override { return node_table; }
  grid::TableAccessor& vetv() override { return vetv_table; }
  grid::TableAccessor& na() override { return area; }
  grid::TableAccessor& npa() override { return area2; }
  grid::TableAccessor& no() override { return darea; }
  grid::TableAccessor& nga() override { return ngroup; }

  FakeTable node_table, vetv_table, area, area2, darea, ngroup;

 private:
  std::string extension_;
};

// Node rows (ny, name, uhom) and branch rows (ip, iq, np, tip, r, x) with the other read fields empty.
struct NodeRow {
  std::int64_t ny;
  std::string name;
  double uhom;
};
struct BranchRow {
  std::int64_t ip, iq, np, tip;
  double r, x;
  std::string name = {};
};
void fill(FakeModel& model, const std::vector<NodeRow>& nodes, const std::vector<BranchRow>& branches);

}  // namespace velto::graph::test
