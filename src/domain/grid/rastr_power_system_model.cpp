/*
 * Presents a loaded RastrWin3 model through the abstract model, table-set and table interfaces by
 * forwarding calls. The factory checks that the tables exist, then builds the model adapter, which
 * builds one accessor for each of the six tables. The accessors are made once, so the references
 * handed out stay valid as long as the adapter lives.
 */
#include "domain/grid/rastr_power_system_model.h"

#include <array>

#include "core/error/error.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_table.h"
#include "infrastructure/rastr/rastr_tables.h"

namespace velto::grid {
namespace {

class RastrTableAccessor : public TableAccessor {
 public:
  explicit RastrTableAccessor(rastr::RastrTable table) : table_(std::move(table)) {}

  Value max_key() const override { return table_.max_key(); }
  std::optional<DataTable> get_df(const std::string& fields, const std::string& selection) override {
    return table_.get_df(fields, selection);
  }
  long set_df(const DataTable& table, ImportMode type_) override {
    // The mode goes to the table as its plain number, so the values of ImportMode must keep
    // matching the package's own load modes.
    return table_.set_df(table, std::nullopt, static_cast<int>(type_));
  }
  Value get_calc_by_fun(const std::string& field, const std::string& selection, const std::string& fun) override {
    return table_.get_calc_by_fun(field, selection, fun);
  }

 private:
  rastr::RastrTable table_;
};

class RastrTableSet : public TableSet {
 public:
  explicit RastrTableSet(rastr::RastrTables& tables)
      : node_(tables.node()), vetv_(tables.vetv()), na_(tables.na()), npa_(tables.npa()), no_(tables.no()),
        nga_(tables.nga()) {}

  TableAccessor& node() override { return node_; }
  TableAccessor& vetv() override { return vetv_; }
  TableAccessor& na() override { return na_; }
  TableAccessor& npa() override { return npa_; }
  TableAccessor& no() override { return no_; }
  TableAccessor& nga() override { return nga_; }

 private:
  RastrTableAccessor node_, vetv_, na_, npa_, no_, nga_;
};

class RastrPowerSystemModel : public PowerSystemModel {
 public:
  // Dereferences `model.tb` without a check of its own, relying on adapt_rastr_model to have made
  // it. The tables are taken here once; `model.tb` is not looked at again.
  explicit RastrPowerSystemModel(rastr::RastrModel& model) : model_(model), tables_(*model.tb) {}
  std::string extension() const override { return model_.nm().extension; }
  TableSet& tb() override { return tables_; }

 private:
  rastr::RastrModel& model_;
  RastrTableSet tables_;
};

}  // namespace

std::unique_ptr<PowerSystemModel> adapt_rastr_model(rastr::RastrModel& model) {
  // Has to come before the construction, which already reads the tables; the error names the model
  // by its base name.
  if (!model.tb) throw RuntimeError("Модель не загружена: " + model.nm().basename);
  return std::make_unique<RastrPowerSystemModel>(model);
}

}  // namespace velto::grid
