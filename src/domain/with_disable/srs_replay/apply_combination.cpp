/*
 * Brings a loaded model to the state of a stored situation: elements off, then the stored
 * commands, then a calculation of the regime. The transfer of supply works on that calculated
 * regime and can lead to a second calculation.
 */
#include "domain/with_disable/srs_replay/apply_combination.h"

#include "core/log/log.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/manager_combination.h"
#include "domain/with_disable/switching.h"

namespace velto::contingency {

AppliedCombination apply_combination(const ContingencyModel& model, const ManagerCombination& combination,
                                     bool with_avr) {
  static const auto logger = velto::log::get("velto.domain.with_disable.srs_replay");
  AppliedCombination result;
  result.disabled = disable_elements_in_rm(model, combination);
  result.actions = execute_actions_in_rm(model, combination);
  // The stored violations and currents are those of the calculated regime, so the replay calculates too.
  model.rm().rgm("do_control");
  // An empty combination skips the transfer even when it is asked for, and avr_info stays empty.
  if (with_avr && combination.size() > 0) {
    result.avr_info = model.stores().node_include();
    if (!result.avr_info.empty()) VLOG_INFO(logger, "АВР: {}", result.avr_info);
    // The second calculation depends on this word in the report text, so the two must be changed
    // together.
    if (result.avr_info.find("Восстановлено") != std::string::npos) model.rm().rgm("Перерасчет после действия АВР.");
  }
  return result;
}

}  // namespace velto::contingency
