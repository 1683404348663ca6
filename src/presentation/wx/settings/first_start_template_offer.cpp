#include "presentation/wx/settings/first_start_template_offer.h"

#include "core/log/log.h"
#include "infrastructure/ui/dialogs.h"

namespace velto::gui {

void offer_first_start_template_config() {
#ifdef _WIN32
  const bool yes = Dialogs::dialog_yes_no(
      "Настройка шаблонов RastrWin3",
      "Добавить в шаблоны RastrWin3 (режим.rg2, сечения.sch, динамика.rst) необходимые для работы программы "
      "поля?\n\nБудет запущен RastrWin3 (Astra.Rastr).");
  if (!yes) return;
  // The field set-up of the templates belongs to the settings window; until it is there the
  // templates stay as they are.
  VLOG_WARN(log::get("velto.presentation.wx.settings.first_start_template_offer"),
            "Настройка полей шаблонов RastrWin3 в этой сборке не выполняется");
#endif
}

}  // namespace velto::gui
