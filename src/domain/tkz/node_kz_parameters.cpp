// The derived values of a fault node and its rows for the work database.

#include <algorithm>

#include "core/log/log.h"
#include "domain/tkz/node_data_mapper.h"
#include "domain/tkz/node_kz.h"
#include "domain/tkz/thermal_calculator.h"
#include "domain/tkz/tkz_formulas.h"

namespace velto::tkz {
namespace {

const auto& node_kz_parameters_logger() {
  // Created on the first call and reused by later ones.
  static const auto log = velto::log::get("velto.domain.tkz.node_kz");
  return log;
}

}  // namespace

// The resistance and the fault results must be in place before the call; a missing one counts as
// 0. The values are stored copies, so a later change to the inputs needs a new call.
void NodeKZ::calc_parameters_tkz() {
  VLOG_DEBUG(node_kz_parameters_logger(), "Расчет параметров ТКЗ в узле {} [{}]", name, ny);
  tkz3f = get_sum_tkz(KZType::THREE_PHASE);
  tkz1f = get_sum_tkz(KZType::ONE_PHASE);
  tkz_max = std::max(tkz3f, tkz1f);
  Ta1 = resistance ? resistance->Ta1 : 0.0;
  Ta0 = resistance ? resistance->Ta0 : 0.0;
  shock_current = calculate_shock_current2(tkz3f, Ta1);
  // Three-phase heating takes Ta1 and one-phase heating Ta0, with the same time_kz for both.
  const auto three = ThermalCalculator::calculate_phase_thermal(tkz3f, time_kz, Ta1, "3ф");
  const auto one = ThermalCalculator::calculate_phase_thermal(tkz1f, time_kz, Ta0, "1ф");
  I_thermal_3f = three.I_thermal;
  B_thermal_3f = three.B_thermal;
  I_thermal_1f = one.I_thermal;
  B_thermal_1f = one.B_thermal;
  // Each maximum is taken on its own, not from the fault kind that gave tkz_max, since Ta1 and Ta0
  // can differ.
  I_thermal_max = std::max(I_thermal_3f, I_thermal_1f);
  B_thermal_max = std::max(B_thermal_3f, B_thermal_1f);
}

DataTable NodeKZ::get_data_node_for_db() const { return NodeDataMapper::to_node_dataframe(*this); }

DataTable NodeKZ::get_data_vetv_for_db() const { return NodeDataMapper::to_branches_dataframe(*this); }

}  // namespace velto::tkz
