#pragma once
// Levels of permissible values: long-term or emergency current and voltage limits.

#include <string_view>

#include "core/enum/enum.h"

namespace velto {

// Current limits: long-term and emergency permissible current.
VELTO_ENUM(CalcNameDTN,
           (DDTN, "ДДТН"),
           (ADTN, "АДТН"));

// Voltage limits: long-term and emergency permissible voltage.
VELTO_ENUM(CalcNameDN,
           (DDN, "ДДН"),
           (ADN, "АДН"));

// The level a check uses: a voltage limit and a current limit, long-term by default.
class LevelControl {
 public:
  CalcNameDN u = CalcNameDN::DDN;
  CalcNameDTN i = CalcNameDTN::DDTN;

  constexpr void get_level_disable() {
    u = CalcNameDN::ADN;
    i = CalcNameDTN::ADTN;
  }
  constexpr void get_level_repair() {
    u = CalcNameDN::DDN;
    i = CalcNameDTN::DDTN;
  }
  constexpr bool is_level_disable() const { return i == CalcNameDTN::ADTN; }
  constexpr bool is_level_repair() const { return i == CalcNameDTN::DDTN; }

  constexpr std::string_view text() const {
    return is_level_disable() ? "Аварийно-допустимые значения" : "Длительно допустимое значения";
  }
};

}  // namespace velto
