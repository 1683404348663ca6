#pragma once
// Kinds of switchgear equipment with every grammatical form that tables and texts need.

#include <optional>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

struct EquipmentInfo {
  std::string_view short_name;  // abbreviation
  std::string_view full;
  std::string_view singular;
  std::string_view plural;
  std::string_view genitive;  // genitive singular
  std::string_view genitive_plural;
  std::string_view title;  // capitalised heading form
  std::string_view title_plural;
};

// NameTypeEquipment.LIST is enum_members<NameTypeEquipment>(); ALL_EQUIPMENT is the fall-back kind where a
// table or sheet names no particular kind.
VELTO_RECORD_ENUM(NameTypeEquipment, EquipmentInfo,
                  (SWITCH, "В", "выключатель", "выключатель", "выключатели", "выключателя", "выключателей", "Выключатель", "Выключатели"),
                  (DISCONNECTOR, "Р", "разъединитель", "разъединитель", "разъединители", "разъединителя", "разъединителей", "Разъединитель", "Разъединители"),
                  (TT, "ТТ", "трансформатор тока", "трансформатор тока", "трансформаторы тока", "трансформатора тока", "трансформаторов тока", "ТТ", "ТТ"),
                  (VCHZ, "ВЧЗ", "высокочастотный заградитель", "высокочастотный заградитель", "высокочастотные заградители", "высокочастотного заградителя", "высокочастотных заградителей", "ВЧЗ", "ВЧЗ"),
                  (TOR, "ТОР", "токоограничивающий реактор", "токоограничивающий реактор", "токоограничивающие реакторы", "токоограничивающего реактора", "токоограничивающих реакторов", "ТОР", "ТОР"),
                  (ALL_EQUIPMENT, "оборудование", "оборудование", "оборудование", "оборудование", "оборудования", "оборудования", "Оборудование", "Оборудование"));

// NameTypeEquipment.values(): the title of every kind, ALL_EQUIPMENT included.
inline constexpr const auto& NAME_TYPE_EQUIPMENT_VALUES = enum_field_values_v<NameTypeEquipment, &EquipmentInfo::title>;

// NameTypeEquipment.get_by_name: the first kind (in LIST order) whose title_plural, plural, title,
// singular, full or short form equals `name` without regard to letter case; genitive forms are not searched.
std::optional<NameTypeEquipment> name_type_equipment_by_name(std::string_view name);

}  // namespace velto
