/*
 * Maps a kind to its fixed title, with low and high voltage sharing one; a value outside the
 * listed kinds falls through the switch to an empty view.
 */
#include "domain/with_disable/violations/breach_titles.h"

namespace velto::contingency {

std::string_view get_breach_title(KeysBreach kind) {
  switch (kind) {
    case KeysBreach::HIGH_I: return "Токовая нагрузка";
    case KeysBreach::HIGH_S: return "Нагрузка по мощности";
    case KeysBreach::HIGH_SECTION: return "Загрузка сечения";
    case KeysBreach::LOW_U:
    case KeysBreach::HIGH_U: return "Напряжение";
    case KeysBreach::NOT_MODELED: return "Режим не моделируется";
  }
  return {};
}

}  // namespace velto::contingency
