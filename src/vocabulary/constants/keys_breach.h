#pragma once
// Kinds of regime violations. The member names are the names of the violation tables of the work
// database and the keys of the user's fix flags; the values are the titles.

#include <string>
#include <vector>

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(KeysBreach,
           (NOT_MODELED, "Режим не моделируется"),
           (HIGH_S, "Превышение допустимой загрузки трансформаторов по мощности"),
           (HIGH_I, "Превышение допустимой токовой нагрузки"),
           (LOW_U, "Снижение напряжения ниже допустимого"),
           (HIGH_U, "Превышение напряжения выше допустимого"),
           (HIGH_SECTION, "Превышение МДП"));

// KeysBreach.validate_names: every name must be a member name; ValueError naming the wrong ones
// and the valid ones otherwise.
void validate_keys_breach_names(const std::vector<std::string>& names);

}  // namespace velto
