#pragma once
// Workbooks the xlsx tests write: one that uses every feature of the package layer, and the values
// it holds, so that readers (ours and LibreOffice) can be checked against them.

#include <filesystem>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/cell_value.h"

namespace velto::xlsx::test {

struct ExpectedCell {
  std::string sheet;
  CellRef cell;
  CellValue value;
};

// Writes the feature workbook: sheets "Данные" (values of every kind, styles, merges, widths, hidden
// column, row height, frozen panes, a table, a colour scale, a comment, a line chart, page set-up,
// print area) and "Второй" (hidden), "Формулы" (a formula without a computed value).
void write_feature_workbook(const std::filesystem::path& path);
// The values written into it.
std::vector<ExpectedCell> feature_workbook_values();

}  // namespace velto::xlsx::test
