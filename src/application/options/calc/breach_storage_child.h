#pragma once
// The violation store of a model process: the violation tables of every calculated regime with the
// ids of its situation, appended to the run's work database in batches of whole situations (every
// ROWS_PER_WRITE rows and at the end of the model).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application/options/option_common.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "vocabulary/counter_id/save_info.h"

namespace velto {

class BreachStorageChildProcess final : public NamedOption<BreachStorageChildProcess, OptionCommonChildProcess> {
 public:
  static constexpr std::string_view NAME = enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION);
  static constexpr std::string_view CLASS_NAME = "BreachStorageChildProcess";
  explicit BreachStorageChildProcess(ChildProcessOptionKwargs kwargs);

  void for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;
  void save_data_active(const Breach& breach);

  const CollectedTables& collection_rm() const { return collection_.tables(); }

 private:
  SaveInfo collection_;
  // Whether a stored regime had a real violation: the current tables hold every loaded element.
  bool violation_found_ = false;
};

}  // namespace velto
