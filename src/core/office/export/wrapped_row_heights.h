#pragma once
// Row heights for wrapped texts, as Excel finds them when it shows or prints a workbook. LibreOffice
// keeps the heights a workbook stores, so before it prints a copy the rows whose wrapped texts need more
// than one line are given the height of those lines.

#include "core/xlsx/worksheet.h"

namespace velto {

// Every shown row without a height of its own gets the height of its tallest wrapped text: words are laid
// out on lines of about one character per unit of column width, a line being as high as Excel makes a
// row of that font size. Merged cells are left out, as Excel leaves them out of its row fitting.
void fit_wrapped_rows(xlsx::Worksheet& sheet);

}  // namespace velto
