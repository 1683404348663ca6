/*
 * Copies two panel values onto a static-stability model, where the later calculation reads them.
 */
#include "application/go_tasks/tasks/static_tasks.h"

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/text/number_text.h"
#include "domain/with_disable/static_stability/irregular_fluctuations.h"
#include "infrastructure/rastr/rastr_model_gost_calc.h"
#include "vocabulary/constants/panels/keys_static.h"

namespace velto {

bool GoParametersStatic::_loc_run(rastr::RastrModel& rm, IExchange& /*exchange*/) {
  // The fields set below exist on the static model class, so any other model is refused before a
  // value is parsed.
  auto* model = dynamic_cast<rastr::RastrModelGostCalcStatic*>(&rm);
  if (!model) throw TypeError("Панель «" + std::string(NAME) + "» выполняется только в модуле статической устойчивости");
  const double amplitude = static_stability::calculate_irregular_fluctuations_p_from_text(
      panel_text(data_panel(), enum_name(KeyPanelParametersStatic::IRREGULAR_FLUCTUATIONS_P)));
  // Kept to two decimals, with ties going to the even digit: 0.125 becomes 0.12.
  model->irregular_fluctuations_p = text::round_half_even(amplitude, 2);
  model->section_number =
      static_stability::section_number_from_text(panel_text(data_panel(), enum_name(KeyPanelParametersStatic::NS)));
  return true;
}

}  // namespace velto
