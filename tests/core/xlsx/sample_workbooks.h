#pragma once
// Workbooks the xlsx tests write: one that uses every feature of the package layer, and the values
// it holds, so that readers (ours and LibreOffice) can be checked against them.

#include <filesystem>
#include <map>
#include <string>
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

// A custom part that workbooks carry for another program, and its bytes.
inline constexpr const char* kCustomPart = "customXml/item1.xml";
inline constexpr const char* kCustomBytes = "<?xml version=\"1.0\"?><велто xmlns=\"urn:velto:test\">данные</велто>";

// A workbook as another program would leave it: "Первый" with a chart and a comment, "Данные" with
// values, a table and a print area, the custom part and a calculation chain.
void make_workbook_with_chart(const std::filesystem::path& path);
// A package in the style of the Open XML SDK: every element prefixed "x:", no style sheet, no shared
// strings, inline strings and a shared formula.
std::map<std::string, std::string> prefixed_package();

}  // namespace velto::xlsx::test
