#pragma once
// The active sheet of a reference workbook as rows of computed cell values, columns from 0, and the
// two readings every reader uses: a cell's trimmed text and its number.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/xlsx/cell_value.h"
#include "domain/calc/bm/models.h"

namespace velto::xlsx {
class Workbook;
}

namespace velto::bm {

using SheetRow = std::vector<xlsx::CellValue>;
using SheetRows = std::vector<SheetRow>;

// FileNotFoundError "Файл не найден: {path}" for a missing file.
void require_file(const std::filesystem::path& path);
SheetRows read_active_sheet(const std::filesystem::path& path);
SheetRows sheet_rows(xlsx::Workbook& workbook);

// Empty for an empty cell or a column beyond the row.
std::string cell_text(const SheetRow& row, std::size_t col);
// Missing for an empty cell, a column beyond the row or a value that is no number.
MaybeNumber cell_number(const SheetRow& row, std::size_t col);

}  // namespace velto::bm
