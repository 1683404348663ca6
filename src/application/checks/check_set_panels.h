#pragma once
// Checks of the set of enabled panels of a task: result panels without the panels they need, and
// panels that may be enabled only once. The soft ones ask whether to run anyway; the single-panel
// ones refuse with an alert.

#include <string>
#include <string_view>
#include <vector>

#include "application/checks/checked_task.h"

namespace velto {

inline constexpr const char* TITLE_CHECK_SET = "Ошибка выбора заданий";

// Result panels that need "Контролируемые элементы".
const std::vector<std::string_view>& PANELS_REQUIRING_CONTROL();

// The calc panels of the category "Результаты расчетов". The panel framework supplies the list when
// the GUI is present (set_results_category_provider); without it, the result panels of calc.
using ResultsCategoryProvider = std::vector<std::string> (*)();
void set_results_category_provider(ResultsCategoryProvider provider);
std::vector<std::string> results_category_calc();

struct CheckSetPanels {
  CheckSetPanels() = delete;

  // "Контролируемые элементы" is enabled, or no panel needing it is.
  static bool control(const CheckedTask& task);
  // One of the result panels of calc is enabled.
  static bool options(const CheckedTask& task);
  // "Расчёты в графическом виде" comes with an outage panel.
  static bool drawings_requires_disable(const CheckedTask& task);
  // No panel of the calc results category is enabled twice.
  static bool single_results_calc(const CheckedTask& task);
  // "Расчёт ТКЗ (таблицы)", then "Пояснительная записка (ТКЗ)", enabled at most once.
  static bool single_calc_tkz(const CheckedTask& task);
  static bool single_explanatory_note_tkz(const CheckedTask& task);
};

}  // namespace velto
