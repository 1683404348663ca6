/*
 * Runs the imports of a sheet one after another: each row becomes an ImportFromModel that is
 * applied to the model at once. When a later row throws, the imports of the rows above it have
 * therefore already been made.
 */
#include "core/error/error.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/sheet_cells.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "domain/import_rm/import_from_model.h"

namespace velto::cor_xl {

ImportRM::ImportRM(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet) : BaseEditExcel(rm, wb_sheet) {
  for (std::uint32_t row = 3; row <= wb_sheet.max_row(); ++row) {
    const std::string path{text::strip(cell_text(wb_sheet, row, 1))};
    if (path.empty() || path.find('#') != std::string::npos) continue;  // a commented-out row
    const std::string tables{text::strip(cell_text(wb_sheet, row, 2))};
    if (tables.empty()) throw ValueError("Таблица не указана в строке " + std::to_string(row));
    Value calc = cell_value(wb_sheet, row, 5);
    // A real such as 2.0 is passed on as the integer 2; a text or an empty cell goes through
    // unchanged.
    if (is_double(calc)) calc = Value{as_int(calc)};
    const ImportFromModel import(text::to_path(path), name_criterion(wb_sheet, row, 6), tables,
                                 cell_text(wb_sheet, row, 4), cell_text(wb_sheet, row, 3), calc,
                                 std::string(text::strip(cell_text(wb_sheet, row, 10))));
    import.import_data_in_rm(rm);
  }
}

}  // namespace velto::cor_xl
