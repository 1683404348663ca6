#pragma once
// What a contingency model adds to a model object: the element stores `dt`, the recovery stores
// `dt_recovery`, switching one element off for a combination and restoring the supply of loaded
// nodes through closed switches afterwards.

#include <string>
#include <string_view>

#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"

namespace velto::rastr {

class MixinDataSaveRm {
 public:
  // The stores are made empty; they read the model when their managers save their tables.
  explicit MixinDataSaveRm(RastrModel& rm) : dt(rm), dt_recovery(rm), rm_(&rm) {}
  virtual ~MixinDataSaveRm() = default;

  ManagerDataRM dt;
  ManagerDataForRecoveryRM dt_recovery;

  // Switches off the element of row `ndx` of a table (node, vetv, Generator): a whole branch group
  // for a branch of a non-zero group, a node with its lines opened at its side first; sta = 1 and
  // sel = 1. False, with nothing written, for an element that was off in the initial model or a row
  // outside the table (logged).
  bool disable_elements(const std::string& table_name, long ndx);
  // Opens at the node's side every line (initial tip 0) at the node: sta 2 at its start, 3 at its end.
  void disable_lep_from_node_side(std::int64_t ny);
  // Switches on the loaded nodes that lost supply through a switch (r and x below 0.011) to a node
  // that is on, in one pass in table order; the report of restored and still unsupplied nodes.
  std::string node_include();

 private:
  RastrModel* rm_;
};

// The static-stability form: every restore of the process is a full one.
class MixinDataSaveRmForStatic : public MixinDataSaveRm {
 public:
  explicit MixinDataSaveRmForStatic(RastrModel& rm) : MixinDataSaveRm(rm) {
    ManagerDataForRecoveryRM::set_default_restore_only_state(false);
  }
};

}  // namespace velto::rastr
