/*
 * Builds the collaborators of one model's strategies: the factory registered for the module mark
 * supplies the control object, which is wrapped into the action step. Both share the caller's
 * SaveInfo and the same result options.
 */
#include "domain/with_disable/contingency_parts.h"

#include "core/error/error.h"
#include "domain/with_disable/filter_combination.h"

namespace velto::contingency {

std::unique_ptr<IMakeAction> ContingencyParts::make_action(const ContingencyModel& model,
                                                           const std::string& name_module, SaveInfo& info_save) {
  // An unknown mark fails here, before a step exists.
  const auto& registry = control_class();
  const auto it = registry.find(name_module);
  if (it == registry.end()) throw ValueError("Нет класса контроля для модуля " + name_module);
  return std::make_unique<MakeActionForDisable>(model, info_save, *options_, it->second(model, info_save, *options_));
}

std::unique_ptr<IFilterCombination> ContingencyParts::make_filter() { return std::make_unique<FilterCombination>(); }

}  // namespace velto::contingency
