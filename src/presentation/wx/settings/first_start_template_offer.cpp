/*
 * Asks a yes/no question and, on yes, configures all template targets without a choice between
 * them; on other platforms the function does nothing.
 */
#include "presentation/wx/settings/first_start_template_offer.h"

#include <string>
#include <vector>

#include "application/rastr_template_service.h"
#include "infrastructure/ui/dialogs.h"

namespace velto::gui {

void offer_first_start_template_config() {
#ifdef _WIN32
  const bool yes = Dialogs::dialog_yes_no(
      "Настройка шаблонов RastrWin3",
      "Добавить в шаблоны RastrWin3 (режим.rg2, сечения.sch, динамика.rst) необходимые для работы программы "
      "поля?\n\nБудет запущен RastrWin3 (Astra.Rastr).");
  if (!yes) return;
  std::vector<std::string> keys;
  for (const TemplateTarget& target : TEMPLATE_TARGETS()) keys.push_back(target.key);
  // The set-up runs on the calling thread and must finish before the box with its report opens.
  Dialogs::dialog_ok("Настройка шаблонов RastrWin3",
                     RastrTemplateService::build_report(RastrTemplateService::configure(keys)));
#endif
}

}  // namespace velto::gui
