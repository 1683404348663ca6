#pragma once
// Writing a table of controlled elements into its workbook: one numbered sheet per type of
// situation, the workbook's path, the sheets' names and captions.

#include <string>
#include <vector>

#include "domain/calc/tables_cd/excel/table_state.h"

namespace velto::notes {
class AppendixBase;
}

namespace velto::xlsx {
class Workbook;
}

namespace velto::tables_cd {

class TableExcelExportMixin : public virtual TableState {
 public:
  // Types of situation written, in this order.
  static const std::vector<std::string>& TYPES_TO_WRITE();

  // Draws the table's number from the appendix and writes every sheet; nothing without data.
  void save_table_to_excel(notes::AppendixBase& appendix);
  bool is_nr() const;

 protected:
  // The header rows and the rows of one type of `rows`, without the type level and, on outage types,
  // without the kind's long-term limit rows; `rows` is given up column by column as the part is made.
  SheetPart part_of_type(DataTable&& rows, const std::string& type) const;
  // The sheet written into the open workbook and laid out; the caller saves the workbook.
  void _table_to_xl(xlsx::Workbook& book, const SheetPart& part, const std::string& sheet_name);
  std::string build_caption(const notes::AppendixBase& appendix, const std::string& number, const std::string& type) const;
  std::string build_path(notes::AppendixBase& appendix, const std::vector<std::string>& types) const;
};

}  // namespace velto::tables_cd
