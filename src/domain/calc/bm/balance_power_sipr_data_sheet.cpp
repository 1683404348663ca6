/*
 * Fills the sheet SHEET_SIPR_DATA in one of two ways: by copying the heading rows and one
 * three-row block out of a source workbook, or by writing a title and a table from an entry's
 * three series. The copy finishes opening and searching the source before it touches the target
 * workbook, so a result of false leaves that workbook as it was. An exception thrown later, while
 * cells are being copied, goes to the caller, who may then hold a partly filled sheet.
 */
#include "domain/calc/bm/balance_power_sipr_data_sheet.h"

#include "core/error/error.h"
#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/balance_power_writer_sheets.h"
#include "domain/calc/bm/parsers.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& balance_power_sipr_data_sheet_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_sipr_data_sheet");
  return instance;
}

std::uint32_t as_row(std::size_t index) { return static_cast<std::uint32_t>(index); }

void copy_row(const xlsx::Worksheet& source, std::uint32_t from, xlsx::Worksheet& target, std::uint32_t to,
              std::uint32_t last_col) {
  for (std::uint32_t col = 1; col <= last_col; ++col) {
    const xlsx::CellRef cell{from, col};
    // A cell absent from the source is left absent here too, with neither value nor style.
    if (!source.has_cell(cell)) continue;
    target.set_value({to, col}, source.value(cell));
    xlsx::Style style = source.style(cell);
    style.named_style = 0;  // the target has only the default named style
    target.set_style({to, col}, style);
  }
}

}  // namespace

bool copy_sipr_entry_from_file(xlsx::Workbook& wb, const std::filesystem::path& sipr_source_path,
                               std::string_view entry_name) {
  // Declared outside the try because the worksheet reference taken below needs the book to live
  // until the end of the function.
  xlsx::Workbook source_book = xlsx::Workbook::create();
  try {
    source_book = WorkbookService::load(sipr_source_path, true);
  } catch (const FileNotFoundError&) {
    balance_power_sipr_data_sheet_logger()->warn("Файл СИПР для вкладки «Данные СИПР» не найден: {}", text::path_text(sipr_source_path));
    return false;
  } catch (const std::exception& error) {
    balance_power_sipr_data_sheet_logger()->warn("Файл СИПР «{}» не удалось открыть как Excel: {}", text::path_text(sipr_source_path), error.what());
    return false;
  }
  std::size_t header = 0;
  std::optional<std::size_t> entry_row;
  try {
    std::tie(header, entry_row) = get_sipr_header_and_entry_row(sheet_rows(source_book), entry_name);
  } catch (const std::exception& error) {
    balance_power_sipr_data_sheet_logger()->warn("Не удалось прочитать структуру файла СИПР «{}»: {}", text::path_text(sipr_source_path), error.what());
    return false;
  }
  if (!entry_row) {
    balance_power_sipr_data_sheet_logger()->warn("Запись «{}» не найдена в файле СИПР", entry_name);
    return false;
  }
  const xlsx::Worksheet& source = source_book.sheet(source_book.active_sheet());
  // The indexes found above count from 0 and sheet rows from 1, hence + 1 for the entry and + 2
  // for the first row under the header.
  const std::uint32_t entity_first = as_row(*entry_row + 1);
  std::uint32_t first_entity_row = entity_first;
  // Looks for the first row under the header with text in column 1, which marks where the headings
  // end. With header 4 and entry_row 20, the scan covers rows 6 to 21; if row 7 is the first with
  // text, rows 1 to 6 are headings and rows 21 to 23 land on 7 to 9. If no row has text, the
  // entry's own row ends the headings.
  for (std::uint32_t row = as_row(header + 2); row <= entity_first; ++row)
    if (!text::strip(xlsx::to_display_text(source.value(row, 1))).empty()) {
      first_entity_row = row;
      break;
    }
  const std::uint32_t heading_rows = first_entity_row - 1;
  const std::uint32_t last_col = source.max_col();
  xlsx::Worksheet& target = wb.has_sheet(SHEET_SIPR_DATA) ? wb.replace_sheet(SHEET_SIPR_DATA)
                                                           : wb.add_sheet(SHEET_SIPR_DATA);
  for (std::uint32_t row = 1; row <= heading_rows; ++row) copy_row(source, row, target, row, last_col);
  for (std::uint32_t k = 0; k < 3; ++k) copy_row(source, entity_first + k, target, first_entity_row + k, last_col);
  // Signed, because the block usually moves up: 7 - 21 gives -14, which would wrap in unsigned
  // arithmetic.
  const std::int64_t offset = static_cast<std::int64_t>(first_entity_row) - entity_first;
  // Merges inside the headings keep their place and those inside the block move with it. A range
  // that crosses either border is dropped, since part of its rows is not copied.
  for (const xlsx::CellRangeRef& merged : source.merged_ranges()) {
    if (merged.last.row <= heading_rows) {
      target.merge(merged);
    } else if (merged.first.row >= entity_first && merged.last.row <= entity_first + 2) {
      xlsx::CellRangeRef moved = merged;
      moved.first.row = static_cast<std::uint32_t>(moved.first.row + offset);
      moved.last.row = static_cast<std::uint32_t>(moved.last.row + offset);
      target.merge(moved);
    }
  }
  for (std::uint32_t col = 1; col <= last_col; ++col)
    if (const std::optional<double> width = source.column_width(col)) target.set_column_width(col, *width);
  return true;
}

void write_sipr_entry_sheet(xlsx::Workbook& wb, const std::vector<std::string>& year_columns,
                            const BalancePowerEntry& entry) {
  xlsx::Worksheet& ws = wb.has_sheet(SHEET_SIPR_DATA) ? wb.replace_sheet(SHEET_SIPR_DATA) : wb.add_sheet(SHEET_SIPR_DATA);
  write_sheet_title(ws, entry.name, year_columns.size() + 1);
  // read_sipr_data_from_sheet finds these rows by word stems in their labels and the heading by
  // «Наименование», so a change of wording here must be matched there.
  write_balance_table(ws, 2, year_columns,
                      {{"Потребление электрической энергии (млн кВт ч)", entry.energy_consumption},
                       {"Максимум потребления мощности (МВт)", entry.max_power_consumption},
                       {"Установленная мощность электростанций (МВт)", entry.installed_capacity}});
}

}  // namespace velto::bm
