#pragma once
// The step every strategy runs on an applied combination: it names and records the combination,
// calculates the regime (with the automatic transfer of supply when the settings ask for it),
// searches the violations, feeds the result options of the model and advances comb_id.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/loop_parts.h"
#include "domain/with_disable/name_combination.h"
#include "domain/with_disable/violations/breach.h"

namespace velto::contingency {

// What the step hands to the result options of the model process.
class IChildOptions {
 public:
  virtual ~IChildOptions() = default;
  // After every calculated regime: its flag, its violations and the combination's stored row.
  virtual void all_for_control(bool regime_ok, const Breach& breach, const InfoRow& combination) = 0;
  // After every step.
  virtual void for_action(const Breach& breach) = 0;
};

// The action record of a step: "Номер СРС", "last_action", comb_id, rm_id and, when the transfer of
// supply ran, "АРВ".
using ActionRecord = InfoRow;

class MakeControl {
 public:
  MakeControl(const ContingencyModel& model, SaveInfo& info_save, IChildOptions& options)
      : model_(model), info_save_(&info_save), options_(&options) {}
  virtual ~MakeControl() = default;

  Breach do_control(const ManagerCombination& mg_comb, ActionRecord& info_action, IFilterCombination& filter_comb);

 protected:
  // Tells among the final messages the nodes the situation's regime left without supply (switched off since
  // `off_before`), with their load and generation, and stores them with the situation's ids.
  void tell_cut_off(const ManagerCombination& mg_comb, const ActionRecord& info_action,
                    const std::set<std::int64_t>& off_before) const;
  // The module's work after the violation search.
  virtual void add_logic(ActionRecord& /*info_action*/, const Breach& /*breach*/, bool /*regime_ok*/) {}

  ContingencyModel model_;
  SaveInfo* info_save_;
  IChildOptions* options_;
  const ManagerCombination* mg_comb_ = nullptr;
};

class MakeControlCalc final : public MakeControl {
 public:
  using MakeControl::MakeControl;
};

// Static stability loads the controlled section after every step.
class MakeControlStatic final : public MakeControl {
 public:
  using MakeControl::MakeControl;

 protected:
  void add_logic(ActionRecord& info_action, const Breach& breach, bool regime_ok) override;
};

using ControlFactory = std::function<std::unique_ptr<MakeControl>(const ContingencyModel&, SaveInfo&, IChildOptions&)>;

// CONTROL_CLASS: module mark ("calc", "static") → control class.
const std::map<std::string, ControlFactory, std::less<>>& control_class();

class MakeActionForDisable final : public IMakeAction {
 public:
  MakeActionForDisable(const ContingencyModel& model, SaveInfo& info_save, IChildOptions& options,
                       std::unique_ptr<MakeControl> make_control)
      : model_(model), info_save_(&info_save), options_(&options), make_control_(std::move(make_control)) {}

  void go_action(ManagerCombination& mg_comb, IFilterCombination& filter_comb) override;

 private:
  ContingencyModel model_;
  SaveInfo* info_save_;
  IChildOptions* options_;
  std::unique_ptr<MakeControl> make_control_;
};

}  // namespace velto::contingency
