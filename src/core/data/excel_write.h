#pragma once
// Data tables written into one workbook in one pass, creating the file or adding to it: a sheet whose
// name is written again is replaced at its place, a new sheet goes after the existing ones, the other
// sheets stay as they are. Multi-level headings and row labels are written with merged runs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fs/path_arg.h"
#include "core/table/data_table.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/cell_value.h"

namespace velto {

namespace xlsx {
class Workbook;
class Worksheet;
}

// The cell of a table value: empty stays empty, bool, integer, real and text keep their kind.
xlsx::CellValue to_cell_value(const Value& value);

// Sheet names and their tables, in writing order; a null table is skipped like an empty one.
using SheetTables = std::vector<std::pair<std::string, const DataTable*>>;

struct ExcelWriteOptions {
  bool index = true;                        // row labels as leading columns
  std::optional<std::string> float_format;  // printf-style ("%.2f"); the formatted value is stored as a number
  std::optional<std::pair<std::uint32_t, std::uint32_t>> freeze_panes;  // (rows, columns) kept in view
  std::uint32_t startrow = 0;               // 0-based top-left corner of the table
  std::uint32_t startcol = 0;
  bool header = true;
  // Runs of equal row labels merged (the label columns but the last); off for a table written in parts,
  // whose runs are those of the whole (label_merge_blocks).
  bool merge_label_runs = true;
};

class ExcelDatasetGateway {
 public:
  explicit ExcelDatasetGateway(const fs::PathArg& path_excel) : path_excel(path_excel.path()) {}

  // Writes the non-empty tables and saves the workbook once (nothing, not even a file, when every table
  // is empty). ValueError "Имя таблицы не задано." for an empty sheet name and "Имя листа {name}
  // превышает максимальную длину 31." for a longer one; the sheets written before it are saved.
  void write_tables(const SheetTables& dict_df, const ExcelWriteOptions& options = {}) const;

  std::filesystem::path path_excel;
};

// ExcelDatasetGateway(path_excel).write_tables(dict_df, options).
void df_in_excel(const SheetTables& dict_df, const fs::PathArg& path_excel, const ExcelWriteOptions& options = {});

// Writes one table into the sheet `name` of an open workbook, replacing a sheet of that name (case
// ignored) at its place or adding it after the others; ValueError for a name the gateway refuses.
// A table with more rows or columns than a sheet holds goes on: the sheets after the first are named
// by continued_sheet_name and carry the same headings and row labels. Returns the sheets written.
std::vector<std::string> write_table_into_workbook(xlsx::Workbook& workbook, const std::string& name,
                                                   const DataTable& table, const ExcelWriteOptions& options = {});

// The sheet a table named `name` goes into, as write_table_into_workbook places it (an existing sheet of
// that name replaced, else a new one at the end); ValueError for a name the gateway refuses.
xlsx::Worksheet& sheet_for_table(xlsx::Workbook& workbook, const std::string& name);
// Whether the table fits one sheet at the options' corner (else write_table_into_workbook continues it);
// the second form for a table of `row_count` rows with the columns, labels and headings of `columns`.
bool fits_on_one_sheet(const DataTable& table, const ExcelWriteOptions& options);
bool fits_on_one_sheet(std::size_t row_count, const DataTable& columns, const ExcelWriteOptions& options);

// "{name} (продолжение {part})", the name shortened to keep within a sheet name's 31 characters
// (and by `shorter_by` characters more, for a name that another sheet holds already).
std::string continued_sheet_name(const std::string& name, std::size_t part, std::size_t shorter_by = 0);

// The merged blocks of the row labels as write_table_to_sheet makes them: runs of two or more rows whose
// labels agree from the outermost level down to the column's, the last label column never merged; the
// labels' first row on sheet row `first_row`, their first column `first_col`.
std::vector<xlsx::CellRangeRef> label_merge_blocks(const RowLabels& labels, std::size_t label_columns,
                                                   std::uint32_t first_row, std::uint32_t first_col);

// Writes one table into a sheet with the layout above (used by the pivot writers too).
void write_table_to_sheet(xlsx::Worksheet& ws, const DataTable& table, const ExcelWriteOptions& options = {});

// A real formatted with a printf-style format and read back ("%.2f" of 1.23456 gives 1.23); ValueError
// for a format that is not one conversion of a real.
double apply_float_format(const std::string& format, double value);

}  // namespace velto
