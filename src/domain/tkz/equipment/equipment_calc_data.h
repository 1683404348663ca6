#pragma once
// The stored short-circuit results seen by the equipment check: one record per model for a node and for
// a connection (a branch seen from its faulted node), looked up by key instead of joined tables.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "domain/tkz/equipment/equipment_place.h"
#include "infrastructure/table_DB/meta/row_mapping.h"

namespace velto::tkz {

// The merged row a record was read from. A table's rows share one list of titles and a record's copies
// share its values, so the tens of thousands of stored connections cost one row of values each.
class StoredRow {
 public:
  StoredRow() = default;
  explicit StoredRow(const RowMapping& mapping);
  StoredRow(std::shared_ptr<const std::vector<std::string>> titles, Row values);

  // As MappingView::get: empty when the column is absent or null.
  Value get(std::string_view column) const;
  RowMapping mapping() const;
  std::size_t size() const { return titles_ ? titles_->size() : 0; }
  const std::string& title(std::size_t column) const { return (*titles_)[column]; }
  const Value& value(std::size_t column) const { return (*values_)[column]; }

 private:
  std::shared_ptr<const std::vector<std::string>> titles_;
  std::shared_ptr<const Row> values_;
};

class CalcDataBase {
 public:
  CalcDataBase() = default;
  CalcDataBase(const CalcDataBase&) = default;
  CalcDataBase(CalcDataBase&&) noexcept = default;
  CalcDataBase& operator=(const CalcDataBase&) = default;
  CalcDataBase& operator=(CalcDataBase&&) noexcept = default;
  virtual ~CalcDataBase() = default;

  // The typed fields under their column titles.
  virtual RowMapping to_dict() const = 0;
  // The currents compared with the ratings.
  virtual double tkz_3ph_calc() const = 0;
  virtual double tkz_1ph_calc() const = 0;

  // "Номер РМ" as stored, empty when the row lacks it.
  Value rm_id() const;
  // "Год" of the model as trimmed text.
  std::string year() const;
  // The merged row with the typed fields laid over it (new titles at the end).
  RowMapping to_output_dict() const;
  RowMapping raw() const { return raw_.mapping(); }
  const StoredRow& stored() const { return raw_; }

  std::int64_t ny = 0;
  std::string name;
  double tkz_shock = 0;
  double time_constant_3f = 0;
  double time_constant_1f = 0;
  double time_kz = 0;
  double i_thermal_3f = 0;
  double i_thermal_1f = 0;
  double i_thermal_max = 0;
  double b_thermal_3f = 0;
  double b_thermal_1f = 0;
  double b_thermal_max = 0;

 protected:
  // Recomputes the thermal values of this copy for another clearing time.
  void recalc_thermal(double time_kz_new);

  StoredRow raw_;
};

class NodeCalcData : public CalcDataBase {
 public:
  static NodeCalcData from_series(const RowMapping& row);
  static NodeCalcData from_row(StoredRow row);
  RowMapping to_dict() const override;
  double tkz_3ph_calc() const override { return tkz_3ph; }
  double tkz_1ph_calc() const override { return tkz_1ph; }
  NodeCalcData with_thermal_recalc(double time_kz_new) const;
  friend bool operator==(const NodeCalcData& a, const NodeCalcData& b) { return a.to_dict() == b.to_dict(); }

  double uhom = 0;
  double tkz_3ph = 0;
  double tkz_1ph = 0;
};

class BranchCalcData : public CalcDataBase {
 public:
  static BranchCalcData from_series(const RowMapping& row);
  static BranchCalcData from_row(StoredRow row);
  RowMapping to_dict() const override;
  double tkz_3ph_calc() const override { return tkz_3ph_max; }
  double tkz_1ph_calc() const override { return tkz_1ph_max; }
  BranchCalcData with_thermal_recalc(double time_kz_new) const;
  BranchKey branch_key() const { return {ny, ny_end, np_}; }
  friend bool operator==(const BranchCalcData& a, const BranchCalcData& b) { return a.to_dict() == b.to_dict(); }

  std::int64_t ny_end = 0;
  std::int64_t np_ = 0;
  double tkz_3ph_max = 0;
  double tkz_1ph_max = 0;
};

using NodeMap = std::map<std::int64_t, std::vector<NodeCalcData>>;
using BranchMap = std::map<BranchKey, std::vector<BranchCalcData>>;

// Every row of the merged node (connection) table in order, grouped by node number (branch key).
NodeMap build_node_map(const DataTable& nodes);
BranchMap build_branch_map(const DataTable& branches);

// Each value put over the column of the same title, new titles appended in order.
void overlay(RowMapping& target, RowMapping values);

// One row of a table as a mapping from column title to value.
RowMapping row_mapping(const RowView& row);

}  // namespace velto::tkz
