#pragma once
// The workbook table of one kind of controlled elements for one model, or for the combined normal
// scheme of all models; its kinds TableI, TableU, TableS and TableSection, registered by tag in
// TABLES_CD.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "domain/calc/tables_cd/excel/table_data_mixin.h"
#include "domain/calc/tables_cd/excel/table_excel_export_mixin.h"
#include "domain/calc/tables_cd/excel/table_excel_format_mixin.h"

namespace velto::tables_cd {

class TableCommon : public TableDataMixin, public TableExcelExportMixin, public TableExcelFormatMixin {
 public:
  TableCommon() = default;
  TableCommon(std::string file_name, std::int64_t rm_id, std::string table_name_db, std::string name_rm);
};

// Makes a table of a kind: (file name, rm_id, stored table name, recognised model name).
using TableFactory = std::function<std::unique_ptr<TableCommon>(std::string, std::int64_t, std::string, std::string)>;

struct TableKind {
  TableFactory create;
  // A table of the kind holding the combined normal-scheme data, of no model, writing the type НР.
  std::function<std::unique_ptr<TableCommon>(DataTable)> create_for_nr;
};

// Tag to kind, in the order I, U, S, SECTION.
const std::vector<std::pair<std::string, TableKind>>& TABLES_CD();
const TableKind& table_kind(std::string_view tag);

}  // namespace velto::tables_cd
