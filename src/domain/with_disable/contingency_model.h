#pragma once
// The model a contingency run works on: its standard-name part (name, tables, conditions) and its
// stores of the initial state (names, keys, recovery), which the steady-state and the static model
// objects both carry.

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

 private:
  rastr::RastrModelGOST* rm_;
  rastr::MixinDataSaveRm* stores_;
};

}  // namespace velto::contingency
