#include "presentation/wx/update/check_updates.h"

#include "core/log/log.h"
#include "infrastructure/ui/dialogs.h"

namespace velto::gui {
namespace {

const std::shared_ptr<spdlog::logger>& logger() {
  static const auto instance = log::get("velto.presentation.wx.update.check_updates");
  return instance;
}

}  // namespace

// The update service is not part of this build yet: the checks say so and change nothing.
void check_updates_background() { VLOG_INFO(logger(), "Проверка обновлений в этой сборке не выполняется"); }

void check_updates_manual() {
  Dialogs::dialog_ok("Проверка обновлений", "Проверка обновлений в этой сборке недоступна.");
}

}  // namespace velto::gui
