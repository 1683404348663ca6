/*
 * Judges which panels are enabled together in a task, without looking at their contents. Each
 * check reads a CheckedTask and returns true to let the run go on. A missing companion panel leads
 * to a question the user may override, while a panel enabled twice gives an alert and a plain
 * refusal. The list of result panels can come from a provider registered from outside, which has
 * to be set before a check that should use it.
 */
#include "application/checks/check_set_panels.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>

#include "application/checks/check_question.h"
#include "core/enum/enum.h"
#include "vocabulary/constants/panels/panel_names.h"
#include "infrastructure/ui/dialogs.h"

namespace velto {
namespace {

// Holding the slot in a function makes it ready at first use, even from another file's static
// initialisation. It is atomic, so setting and reading may happen on different threads.
std::atomic<ResultsCategoryProvider>& provider_slot() {
  static std::atomic<ResultsCategoryProvider> provider{nullptr};
  return provider;
}

// The soft set check: passes when one of `names` is enabled, else asks.
template <class Names>
bool verify_set(const CheckedTask& task, const Names& names, const std::string& msg) {
  for (const auto name : names)
    if (task.has_enabled(name)) return true;
  return ask_to_continue(TITLE_CHECK_SET, msg);
}

// A hard check: there is no way to continue past the alert. Zero enabled panels pass as well as
// one.
bool single_panel(const CheckedTask& task, std::string_view type) {
  if (task.count_enabled(type) <= 1) return true;
  Dialogs::dialog_ok_alert(TITLE_CHECK_SET, "Панель «" + std::string(type) +
                                                "» включена более одного раза.\n\n"
                                                "Для запуска оставьте включённым только один экземпляр панели.");
  return false;
}

}  // namespace

const std::vector<std::string_view>& PANELS_REQUIRING_CONTROL() {
  static const std::vector<std::string_view> names{enum_value(NamePanelOptionsCalc::CD_TABLES),
                                                   enum_value(NamePanelOptionsCalc::PIVOT_VIOLATION)};
  return names;
}

void set_results_category_provider(ResultsCategoryProvider provider) { provider_slot().store(provider); }

std::vector<std::string> results_category_calc() {
  // The pointer is loaded once, so the null test and the call see the same provider even if it is
  // replaced meanwhile.
  if (const auto provider = provider_slot().load()) return provider();
  std::vector<std::string> names;
  for (const auto name : enum_values<NamePanelOptionsCalc>()) names.emplace_back(name);
  return names;
}

bool CheckSetPanels::control(const CheckedTask& task) {
  // A task with no panel from this list passes without a question, whether or not the control
  // panel is enabled.
  const auto& needing = PANELS_REQUIRING_CONTROL();
  if (std::none_of(needing.begin(), needing.end(), [&](std::string_view name) { return task.has_enabled(name); }))
    return true;
  return verify_set(task, std::array{enum_value(NamePanelControlCalc::CONTROL)}, "Не выбраны контролируемые элементы");
}

bool CheckSetPanels::options(const CheckedTask& task) {
  return verify_set(task, enum_values<NamePanelOptionsCalc>(), "Не выбрано содержание результатов расчетов");
}

bool CheckSetPanels::drawings_requires_disable(const CheckedTask& task) {
  // The outage panels matter only for these drawings; once they are enabled, any one member of
  // NamePanelDisableCalc is enough.
  if (!task.has_enabled(enum_value(NamePanelOptionsCalc::RG2_DRAWINGS))) return true;
  return verify_set(task, enum_values<NamePanelDisableCalc>(),
                    "Для создания рисунков в DOCX нужен расчёт СРС.\n"
                    "Добавьте панель «Отключаемые элементы: комбинации» или «Отключаемые элементы: excel».");
}

bool CheckSetPanels::single_results_calc(const CheckedTask& task) {
  const auto category = results_category_calc();
  std::map<std::string, std::size_t> counts;  // ordered by character code
  // Only types in the category are counted, so repeats of other panels are left alone. With types
  // A, A and B enabled and all in the category, the counts are A=2 and B=1, and the alert lists A
  // only.
  for (const auto* panel : task.enabled())
    if (std::find(category.begin(), category.end(), panel->type) != category.end()) ++counts[panel->type];
  std::string lines;
  for (const auto& [type, count] : counts) {
    if (count < 2) continue;
    // The break goes in front of each entry but the first, so the list has no trailing empty line.
    if (!lines.empty()) lines += "\n";
    lines += "  • " + type;
  }
  if (lines.empty()) return true;
  Dialogs::dialog_ok_alert(TITLE_CHECK_SET,
                           "В разделе «Результаты расчетов» каждая панель может быть включена только в одном "
                           "экземпляре (отключённые не учитываются).\n\nСледующие панели включены более одного "
                           "раза:\n\n" +
                               lines + "\n\nОставьте включённым не более одного экземпляра каждой из них.");
  return false;
}

bool CheckSetPanels::single_calc_tkz(const CheckedTask& task) {
  return single_panel(task, enum_value(NamePanelTKZ::CALC_TKZ));
}

bool CheckSetPanels::single_explanatory_note_tkz(const CheckedTask& task) {
  return single_panel(task, enum_value(NamePanelTKZ::EXPLANATORY_NOTE_TKZ));
}

}  // namespace velto
