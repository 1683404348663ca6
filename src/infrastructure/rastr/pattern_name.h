#pragma once
// The calculation package's template file of each model-file extension (the extension without its dot,
// lower case). The order is the order in which the settings list and check the templates.

#include <optional>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

VELTO_ENUM(RastrPatternName,
           (rg2, "режим.rg2"),
           (rst, "динамика.rst"),
           (sch, "сечения.sch"),
           (trn, "трансформаторы.trn"),
           (anc, "анцапфы.anc"),
           (grf, "графика.grf"),
           (ut2, "траектория утяжеления.ut2"),
           (kpr, "контр-е величины.kpr"));

// RASTR_PATTERN_NAME[extension]: the template name of an extension ("rg2" → "режим.rg2"), or nothing.
inline constexpr std::optional<std::string_view> rastr_pattern_name(std::string_view extension) {
  if (const auto member = enum_find_name<RastrPatternName>(extension)) return enum_value(*member);
  return std::nullopt;
}

}  // namespace velto
