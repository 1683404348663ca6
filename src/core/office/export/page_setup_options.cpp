/*
 * Writes the options into the page set-up of a sheet in a workbook file, without a spreadsheet
 * program running. Options not given leave the sheet's own paper and orientation in place, and a
 * log line then reports the resulting set-up.
 */
#include "core/office/export/page_setup_options.h"

#include "core/log/log.h"
#include "core/office/export/page_format.h"

namespace velto {
namespace {

auto page_setup_options_logger() {
  static auto log = log::get("velto.core.office.export.page_setup");
  return log;
}

}  // namespace

void PageSetupOptions::apply(xlsx::Worksheet& sheet) const {
  sheet.set_print_area(std::nullopt);
  // The changes are made on a local copy and reach the sheet only through set_page_setup below.
  xlsx::PageSetup setup = sheet.page_setup();
  // Switched off first, so that with zoom set a fit stored earlier in the sheet does not survive.
  setup.fit_to_page = false;
  if (paper_size) setup.paper_size = *paper_size;
  // Anything but the landscape code becomes portrait; the value is not checked.
  if (orientation)
    setup.orientation = *orientation == kExcelLandscape ? xlsx::PageOrientation::landscape : xlsx::PageOrientation::portrait;
  if (!zoom) {
    setup.fit_to_page = true;
    setup.fit_width = fit_to_pages_wide;
    setup.fit_height = fit_to_pages_tall;
  }
  sheet.set_page_setup(setup);
  VLOG_INFO(page_setup_options_logger(), "Лист {}: бумага {}, ориентация {}, масштаб {}, страниц {}×{}", sheet.name(),
            setup.paper_size ? std::to_string(*setup.paper_size) : "—",
            setup.orientation == xlsx::PageOrientation::landscape  ? "альбомная"
            : setup.orientation == xlsx::PageOrientation::portrait ? "книжная"
                                                                   : "—",
            setup.fit_to_page ? "по страницам" : "100", setup.fit_width, setup.fit_height);
}

}  // namespace velto
