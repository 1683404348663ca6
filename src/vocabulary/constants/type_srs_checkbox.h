#pragma once
// Check boxes that choose the scheme types of the calculated situations. The member names are the
// panel keys stored in task files; the values are the names in lower case. The declaration order is
// the display order (KeyTypeSRSCheckbox.ordered is enum_members<KeyTypeSRSCheckbox>()).

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(KeyTypeSRSCheckbox,
           (NORMAL_SCHEME, "normal_scheme"),
           (DISABLE, "disable"),
           (REPAIR, "repair"),
           (REPAIR_DISABLE_ABV, "repair_disable_abv"),
           (REPAIR_DISABLE_GD, "repair_disable_gd"),
           (DOUBLE_REPAIR, "double_repair"),
           (DOUBLE_REPAIR_DISABLE, "double_repair_disable"));

}  // namespace velto
