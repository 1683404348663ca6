#pragma once
// The model a contingency run works on: its standard-name part (name, tables, conditions) and its
// stores of the initial state (names, keys, recovery), which the steady-state and the static model
// objects both carry.

#include <set>
#include <string>

#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"

namespace velto::contingency {

class ContingencyModel {
 public:
  template <class Model>
  explicit ContingencyModel(Model& rm) : rm_(&rm), stores_(&rm) {}

  rastr::RastrModelGOST& rm() const { return *rm_; }
  rastr::MixinDataSaveRm& stores() const { return *stores_; }
  const NameGostRM& nm() const { return rm_->nm(); }
  // Whether a table the model lacks is named for the first time: it is missing in every situation alike.
  bool first_miss_of(const std::string& table) const { return missing_said_.insert(table).second; }

 private:
  rastr::RastrModelGOST* rm_;
  rastr::MixinDataSaveRm* stores_;
  mutable std::set<std::string> missing_said_;
};

}  // namespace velto::contingency
