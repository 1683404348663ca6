/*
 * Holds the module records as compile-time constants and finds them by mark. ALL_MODULES keeps no
 * data of its own: it walks the enum's table, so a record added to the enum takes part in
 * iteration and lookup without further changes.
 */
#pragma once
// The five modules: mark (task-file extension, result folder, runner key), window title and icon.

#include <optional>
#include <string_view>

#include "core/enum/enum.h"

namespace velto {

// The views own no text, so a record must point to characters that outlive it; the records below
// use string literals.
struct ModuleConfig {
  std::string_view mark;
  std::string_view name;
  std::string_view icon_name = "";

  // Compares the text of all three fields, so separate copies of a record are equal.
  constexpr bool operator==(const ModuleConfig&) const = default;
};

VELTO_RECORD_ENUM(ModuleId, ModuleConfig,
                  (CALC, "calc", "Расчет установившихся режимов", "module_calc.png"),
                  (EDIT, "edit", "Изменение и анализ РМ", "module_edit.png"),
                  (STATIC, "static", "Расчет статической устойчивости", "module_static.png"),
                  (TKZ, "tkz", "Расчет ТКЗ", "module_tkz.png"),
                  (OTHER, "other", "Прочее", "module_other.png"));

inline constexpr const ModuleConfig& CALC = enum_value(ModuleId::CALC);
inline constexpr const ModuleConfig& EDIT = enum_value(ModuleId::EDIT);
inline constexpr const ModuleConfig& STATIC = enum_value(ModuleId::STATIC);
inline constexpr const ModuleConfig& TKZ = enum_value(ModuleId::TKZ);
inline constexpr const ModuleConfig& OTHER = enum_value(ModuleId::OTHER);

// Mark to record, in the order calc, edit, static, tkz, other.
class AllModules {
 public:
  constexpr auto begin() const { return enum_values<ModuleId>().begin(); }
  constexpr auto end() const { return enum_values<ModuleId>().end(); }
  constexpr std::size_t size() const { return enum_size<ModuleId>; }

  // Linear search by exact, case-sensitive match: "tkz" is found at the fourth record, while "TKZ"
  // or an empty mark gives nullptr.
  constexpr const ModuleConfig* find(std::string_view mark) const {
    for (const ModuleConfig& module : *this)
      if (module.mark == mark) return &module;
    return nullptr;
  }
  constexpr bool contains(std::string_view mark) const { return find(mark) != nullptr; }
  // KeyError for an unknown mark.
  const ModuleConfig& at(std::string_view mark) const;
};

inline constexpr AllModules ALL_MODULES{};

}  // namespace velto
