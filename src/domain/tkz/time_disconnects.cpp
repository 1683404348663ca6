/*
 * Picks the default fault clearing time for a nominal voltage from the user settings.
 */
#include "domain/tkz/time_disconnects.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::tkz {

double time_disconnects(double uhom) {
  const auto& s = USER.tkz;
  if (uhom >= 500) return s.time_kz_500;
  if (uhom <= 35) return s.time_kz_35;
  const std::pair<double, double> classes[] = {
      {110, s.time_kz_110}, {150, s.time_kz_150}, {220, s.time_kz_220}, {330, s.time_kz_330}, {500, s.time_kz_500}};
  // The classes must stay in ascending order, as the first one not below uhom wins: 115 passes 110
  // and takes time_kz_150.
  for (const auto& [voltage, time] : classes)
    if (uhom <= voltage) return time;
  throw ValueError("Не удалось определить время отключения по умолчанию для [" + text::float_repr(uhom) + "]");
}

}  // namespace velto::tkz
