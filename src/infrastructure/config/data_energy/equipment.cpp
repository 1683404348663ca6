/*
 * Walks the kinds in declared order and returns at the first form that matches, so a form shared
 * by two kinds goes to the earlier one.
 */
#include "infrastructure/config/data_energy/equipment.h"

#include "core/text/case.h"

namespace velto {

std::optional<NameTypeEquipment> name_type_equipment_by_name(std::string_view name) {
  for (const auto& entry : enum_entries<NameTypeEquipment>()) {
    const EquipmentInfo& info = entry.value;
    for (std::string_view form :
         {info.title_plural, info.plural, info.title, info.singular, info.full, info.short_name})
      if (text::iequals(form, name)) return entry.member;
  }
  return std::nullopt;
}

}  // namespace velto
