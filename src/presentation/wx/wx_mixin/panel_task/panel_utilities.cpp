/*
 * Gathers all types whose validate() reports something, shows them together in one dialog and then
 * throws, so a single run reveals each faulty type. With none faulty it returns without a dialog.
 */
#include "presentation/wx/wx_mixin/panel_task/panel_utilities.h"

#include "core/error/error.h"
#include "core/text/strings.h"
#include "infrastructure/ui/dialogs.h"
#include "presentation/wx/wx_mixin/panel_task/panel_type.h"

namespace velto::gui {

void PanelUtilities::validate_all_panels(const std::vector<const PanelType*>& types) {
  std::vector<std::string> faulty;
  std::string lines;
  for (const PanelType* type : types) {
    const std::vector<std::string> missing = type->validate();
    if (missing.empty()) continue;
    faulty.push_back(type->display_name());
    lines += "  - " + type->display_name() + ": отсутствуют " + text::join(missing, ", ") + "\n";
  }
  if (faulty.empty()) return;
  Dialogs::dialog_ok(CONFIG_ERROR_CAPTION, "Обнаружены панели без обязательных полей marks и/или categories:\n\n" +
                                               lines + "\nВсе панели для рабочей области должны иметь оба поля: "
                                                       "marks и categories.");
  // The first name opens the bracket and the throw below closes it: faulty types A and B give
  // "['A', 'B'" here and "['A', 'B']" in the message.
  std::string names;
  for (const std::string& name : faulty) names += (names.empty() ? "['" : ", '") + name + "'";
  throw RuntimeError("Панели без обязательных полей: " + names + "]");
}

}  // namespace velto::gui
