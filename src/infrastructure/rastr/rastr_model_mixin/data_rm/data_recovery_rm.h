#pragma once
// Recovery stores (registry ALL_SAVE_DATA_FOR_RECOVERY_RM): the initial values of one table that a
// disconnection combination may change, written back after each combination: the states only, or
// the states with loads, generation and transformer ratios.

#include <memory>
#include <string>
#include <vector>

#include "core/value/value.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/data_elements_rm.h"

namespace velto::rastr {

class BaseDataForRecoveryRM : public RootBaseDataRM {
 public:
  BaseDataForRecoveryRM(std::string name, RastrModel& rm, BaseManagerDataRM& manager, std::string data_columns_sta,
                        std::string data_columns, std::string data_columns_regime = {})
      : RootBaseDataRM(std::move(name), rm, manager),
        data_columns_sta(std::move(data_columns_sta)),
        data_columns(std::move(data_columns)),
        data_columns_regime(std::move(data_columns_regime)) {}

  const std::string data_columns_sta;  // key fields and states
  const std::string data_columns;      // key fields, states and the values a combination may change
  // Key fields and the regime a calculation starts from, written back in both modes: a situation after one
  // that diverged (or converged elsewhere) must not start from its voltages, or its results would depend on
  // the situations computed before it. Empty for tables without such fields.
  const std::string data_columns_regime;
  // Kept unchanged until the next save: the workspace knows them again without comparing them.
  std::shared_ptr<const Rows> data_save_sta;
  std::shared_ptr<const Rows> data_save;
  std::shared_ptr<const Rows> data_save_regime;

  // Reads both column lists over all rows of the table.
  void save_date() override;
  // Writes the saved rows back by their keys (update mode), then the saved regime; without saved rows logs a
  // warning and writes nothing.
  void load_data(bool restore_only_state);
};

class DataNodeForRecoveryRM : public BaseDataForRecoveryRM {
 public:
  DataNodeForRecoveryRM(RastrModel& rm, BaseManagerDataRM& manager)
      : BaseDataForRecoveryRM("node", rm, manager, "ny,sta,sel", "ny,pn,qn,pg,qg,vzd,bsh,sta,sel", "ny,vras,delta") {}
};

class DataVetvForRecoveryRM : public BaseDataForRecoveryRM {
 public:
  DataVetvForRecoveryRM(RastrModel& rm, BaseManagerDataRM& manager)
      : BaseDataForRecoveryRM("vetv", rm, manager, "ip,iq,np,sta,sel", "ip,iq,np,ktr,sta,sel") {}
};

class DataGeneratorForRecoveryRM : public BaseDataForRecoveryRM {
 public:
  DataGeneratorForRecoveryRM(RastrModel& rm, BaseManagerDataRM& manager)
      : BaseDataForRecoveryRM("Generator", rm, manager, "Num,sta", "Num,P,sta") {}
};

// ALL_SAVE_DATA_FOR_RECOVERY_RM: the recovery stores of node, vetv and Generator, in this order.
const std::vector<StoreFactory>& all_save_data_for_recovery_rm();

}  // namespace velto::rastr
