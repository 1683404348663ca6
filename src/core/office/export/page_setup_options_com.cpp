// Page set-up of an Excel sheet over COM (Windows).
#ifdef _WIN32

#include <chrono>
#include <thread>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/com/automation_values.h"
#include "core/office/export/page_setup_options.h"

namespace velto {
namespace {

// The same log channel as the workbook file variant, so both routes report under one name.
auto page_setup_options_com_logger() {
  static auto log = log::get("velto.core.office.export.page_setup");
  return log;
}

}  // namespace

// Each group of settings has its own try block, so a failure in one does not undo or skip the
// others, except a refused paper size, which ends the call with an error.
void PageSetupOptions::apply(AutomationObject& sheet) const {
  auto setup = sheet.get_object("PageSetup");
  // The reset is best effort: the first put that fails skips the rest of this block, the pause
  // included, and the steps below still run.
  try {
    setup->put("PrintArea", std::string());
    setup->put("FitToPagesWide", false);
    setup->put("FitToPagesTall", false);
    setup->put("Zoom", std::int64_t{100});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } catch (const std::exception& e) {
    VLOG_DEBUG(page_setup_options_com_logger(), "Сброс параметров страницы не выполнен: {}", e.what());
  }
  if (paper_size) {
    try {
      setup->put("PaperSize", std::int64_t{*paper_size});
    } catch (const std::exception&) {
      // Replaces the COM error with advice the user can act on; orientation and fitting are then
      // not attempted.
      rethrow_as(ValueError(
          "Не удалось установить PaperSize=" + std::to_string(*paper_size) +
          ". Установите принтер по умолчанию (например, Microsoft Print to PDF) и отключите «Разрешить Windows "
          "управлять принтером по умолчанию» в разделе «Принтеры и сканеры»."));
    }
  }
  if (orientation) {
    try {
      setup->put("Orientation", std::int64_t{*orientation});
    } catch (const std::exception& e) {
      VLOG_WARN(page_setup_options_com_logger(), "Не удалось установить ориентацию {}: {}", *orientation, e.what());
    }
  }
  if (!zoom) {
    try {
      // Excel heeds the FitToPages values only while Zoom is False, so the 100 set by the reset
      // has to be taken back here.
      setup->put("Zoom", false);
      setup->put("FitToPagesWide", std::int64_t{fit_to_pages_wide});
      setup->put("FitToPagesTall", std::int64_t{fit_to_pages_tall});
    } catch (const std::exception& e) {
      VLOG_WARN(page_setup_options_com_logger(), "Не удалось вписать лист в страницы: {}", e.what());
    }
  }
  // Reads the values back from Excel, so the log shows what it really holds rather than what was
  // asked. This serves the log alone, hence a failed read is dropped.
  try {
    VLOG_INFO(page_setup_options_com_logger(), "Параметры страницы: PaperSize={}, Orientation={}, Zoom={}, FitToPagesWide={}, FitToPagesTall={}",
              as_text(setup->get("PaperSize")), as_text(setup->get("Orientation")), as_text(setup->get("Zoom")),
              as_text(setup->get("FitToPagesWide")), as_text(setup->get("FitToPagesTall")));
  } catch (const std::exception&) {
  }
}

}  // namespace velto

#endif
