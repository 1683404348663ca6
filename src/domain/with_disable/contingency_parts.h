#pragma once
// The real collaborators of the strategies of one model: the step of the module over the model's
// result options, a new filter per strategy, and the candidate reader.

#include "domain/with_disable/control_step.h"
#include "domain/with_disable/disable_from_rm.h"

namespace velto::contingency {

class ContingencyParts final : public IContingencyParts {
 public:
  explicit ContingencyParts(IChildOptions& options) : options_(&options) {}

  // ValueError for a module mark without a control class.
  std::unique_ptr<IMakeAction> make_action(const ContingencyModel& model, const std::string& name_module,
                                           SaveInfo& info_save) override;
  std::unique_ptr<IFilterCombination> make_filter() override;
  IDisableFromRM& disable_from_rm() override { return disable_from_rm_; }

 private:
  IChildOptions* options_;
  DisableFromRM disable_from_rm_;
};

}  // namespace velto::contingency
