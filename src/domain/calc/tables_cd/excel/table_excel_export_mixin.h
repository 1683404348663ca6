#pragma once
// Writing a table of controlled elements into its workbook: one numbered sheet per type of
// situation, the workbook's path, the sheets' names and captions.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data/excel_write.h"

#include "domain/calc/tables_cd/excel/table_state.h"

namespace velto::notes {
class AppendixBase;
}

namespace velto::xlsx {
class Workbook;
}

namespace velto::tables_cd {

// A sheet's rows a window at a time: the labels of all its rows (labels_only), and its windows.
struct SheetWindows {
  DataTable labels;
  std::function<std::optional<SheetPart>(std::size_t cells)> next;
};

class TableExcelExportMixin : public virtual TableState {
 public:
  // Types of situation written, in this order.
  static const std::vector<std::string>& TYPES_TO_WRITE();

  // Draws the table's number from the appendix and writes every sheet; nothing without data.
  void save_table_to_excel(notes::AppendixBase& appendix);
  bool is_nr() const;

 protected:
  // About this many cells a window of a streamed sheet (some 150 MB held while it is written).
  std::size_t window_cells_ = 2'000'000;

  // The header rows and the rows of one type of `rows`, without the type level and, on outage types,
  // without the kind's long-term limit rows; `rows` is given up column by column as the part is made.
  SheetPart part_of_type(DataTable&& rows, const std::string& type) const;
  // The sheet written into the open workbook and laid out whole; the caller saves the workbook. A part
  // too large for one sheet goes on continued sheets this way.
  void _table_to_xl(xlsx::Workbook& book, const SheetPart& part, const std::string& sheet_name);
  // The sheet added to the workbook file: streamed a window of rows at a time while the file is saved
  // when it fits one sheet, so that its cells are never all held.
  void write_sheet(const std::filesystem::path& path, SheetWindows windows, const std::string& sheet_name);
  void stream_sheet(xlsx::Workbook& book, SheetWindows windows, SheetPart first, const std::string& sheet_name);
  static ExcelWriteOptions sheet_options(const SheetPart& part);
  // The sheet of one type given by the stored rows' windows.
  SheetWindows stored_windows(StoredRows stored, const std::string& type, std::size_t longest_name) const;
  std::string build_caption(const notes::AppendixBase& appendix, const std::string& number, const std::string& type) const;
  std::string build_path(notes::AppendixBase& appendix, const std::vector<std::string>& types) const;
};

}  // namespace velto::tables_cd
