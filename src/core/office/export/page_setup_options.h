#pragma once
// The page set-up of one sheet before it is printed to PDF: paper, orientation and fitting to a number
// of pages. Codes are Excel's (paper 8 = A3, 9 = A4; orientation 1 = portrait, 2 = landscape).

#include <optional>

#include "core/xlsx/worksheet.h"

#ifdef _WIN32
#include "core/office/com/automation_object.h"
#endif

namespace velto {

struct PageSetupOptions {
  int fit_to_pages_wide = 1;
  int fit_to_pages_tall = 1;
  // false: fit to the pages above; true: keep the scale of 100 per cent.
  bool zoom = false;
  std::optional<int> orientation;  // left as it is when not given
  std::optional<int> paper_size;   // left as it is when not given

  // Applies the options to a sheet of a workbook file (print area cleared first).
  void apply(xlsx::Worksheet& sheet) const;
#ifdef _WIN32
  // Applies the options to an Excel sheet. ValueError with the printer advice when Excel refuses the
  // paper size (it can set one only with a usable default printer).
  void apply(AutomationObject& sheet) const;
#endif
};

}  // namespace velto
