/*
 * Builds a new workbook of balance sheets, or puts one balance sheet into the workbook at a given
 * path, and saves the result. In a new workbook the balance and energy sheets come first, then the
 * SIPR data sheet, and the chart step runs after it because it depends on that sheet. Exceptions
 * from copying the source data or drawing charts are logged and the sheet concerned is removed,
 * whereas those from writing balance tables or saving reach the caller.
 */
#include "domain/calc/bm/balance_power_writer.h"

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/bm/balance_power_sipr_charts.h"
#include "domain/calc/bm/balance_power_sipr_data_sheet.h"
#include "domain/calc/bm/balance_power_writer_sheets.h"

namespace velto::bm {
namespace {

const std::shared_ptr<spdlog::logger>& balance_power_writer_logger() {
  static const auto instance = log::get("velto.domain.calc.bm.balance_power_writer");
  return instance;
}

void save(const std::filesystem::path& path, xlsx::Workbook& wb) {
  // A bare file name has an empty parent path, so there is no folder to make.
  if (!path.parent_path().empty()) std::filesystem::create_directories(path.parent_path());
  WorkbookService::save(path, wb);
}

void add_sipr_data_sheet(xlsx::Workbook& wb, const BalancePowerWorkbook& content) {
  // The caller must have checked that sipr_entry is set; it is dereferenced here without a test.
  const BalancePowerEntry& entry = *content.sipr_entry;
  bool copied = false;
  const bool source_exists = content.sipr_source_path && std::filesystem::exists(*content.sipr_source_path);
  if (source_exists) {
    try {
      copied = copy_sipr_entry_from_file(wb, *content.sipr_source_path, entry.name);
    } catch (const std::exception& error) {
      balance_power_writer_logger()->error("Не удалось скопировать «Данные СИПР» из файла: {}\n{}", error.what(), format_traceback(error));
      balance_power_writer_logger()->warn("БМ: ошибка при копировании вкладки «Данные СИПР» из исходного файла — будут использованы "
                     "данные расчёта");
      // The copy can throw after it has added the sheet, so a partly filled one is dropped before
      // the calculated data is written.
      if (wb.has_sheet(SHEET_SIPR_DATA)) wb.remove_sheet(SHEET_SIPR_DATA);
    }
  }
  if (copied) return;
  write_sipr_entry_sheet(wb, content.year_columns, entry);
  // Three cases lead here: no source path, no file at that path, and a file whose copy returned
  // false or threw. The last two are told apart by source_exists, which was read once before the
  // attempt.
  std::string reason;
  if (!content.sipr_source_path)
    reason = "файл СИПР не задан, поэтому вкладка «Данные СИПР» заполнена из данных расчёта";
  else if (!source_exists)
    reason = "файл СИПР не найден по пути «" + text::path_text(*content.sipr_source_path) +
             "», поэтому вкладка «Данные СИПР» заполнена из данных расчёта";
  else
    reason = "не удалось скопировать запись «" + entry.name + "» из файла СИПР «" + text::path_text(*content.sipr_source_path) +
             "». Проверьте, что файл не повреждён, содержит строку «Наименование» и выбранная энергосистема "
             "существует в исходном файле";
  balance_power_writer_logger()->info("БМ: {}", reason);
}

}  // namespace

std::filesystem::path write_balance_power_xlsx(const std::filesystem::path& path, const BalancePowerWorkbook& content) {
  std::vector<std::string> headers = content.year_columns;
  // Without year columns the headings are plain numbers counted from the first row: three values
  // give "1", "2", "3". None of them passes for a year, so the title then names no period.
  if (headers.empty() && !content.rows.empty())
    for (std::size_t i = 0; i < content.rows.front().values.size(); ++i) headers.push_back(std::to_string(i + 1));
  xlsx::Workbook wb = xlsx::Workbook::create();
  write_balance_sheet(wb.add_sheet(content.sheet_name), headers, content.rows, content.bp_name, content.coeff_summary,
                      content.chain_descriptions);
  // A table with a single row and no title, its heading in row 1.
  if (content.energy_consumption)
    write_balance_sheet(wb.add_sheet(SHEET_BALANCE_EE), headers,
                        {{"Потребление электрической энергии", *content.energy_consumption}});
  if (content.sipr_entry) add_sipr_data_sheet(wb, content);
  if (wb.has_sheet(SHEET_SIPR_DATA)) {
    try {
      add_sipr_charts_sheet(wb);
    } catch (const std::exception& error) {
      balance_power_writer_logger()->error("Не удалось создать лист «Диаграмма СИПР»: {}\n{}", error.what(), format_traceback(error));
      balance_power_writer_logger()->warn("БМ: не удалось создать лист «Диаграмма СИПР». Проверьте формат вкладки «Данные СИПР» (годы и "
                     "строки мощности)");
      // A failed chart costs just its own sheet: whatever was begun is removed, and the rest of
      // the workbook is still saved.
      if (wb.has_sheet(SHEET_SIPR_CHARTS)) wb.remove_sheet(SHEET_SIPR_CHARTS);
    }
  }
  save(path, wb);
  balance_power_writer_logger()->info("Таблица «Баланс мощности СИПР» сохранена: {}", text::path_text(path));
  return path;
}

std::filesystem::path add_balance_power_rm_sheet(const std::filesystem::path& path,
                                                 const std::vector<std::string>& year_columns,
                                                 const std::vector<BalancePowerRow>& rows,
                                                 const std::string& sheet_name) {
  xlsx::Workbook wb = WorkbookService::load_or_create(path);
  // Removing the old sheet first means that a repeated run leaves one sheet of this name, with no
  // cells from the earlier run, such as rows beyond the end of a shorter table.
  if (wb.has_sheet(sheet_name)) wb.remove_sheet(sheet_name);
  // No name is passed, so there is no title row and the year headings start in row 1; the
  // coefficient and description blocks are left out as well.
  write_balance_sheet(wb.add_sheet(sheet_name), year_columns, rows);
  // Makes up for a chart sheet that is absent although its data sheet is there. An existing chart
  // sheet is left untouched, and a failure here does not keep the new balance sheet from being
  // saved.
  if (wb.has_sheet(SHEET_SIPR_DATA) && !wb.has_sheet(SHEET_SIPR_CHARTS)) {
    try {
      add_sipr_charts_sheet(wb);
    } catch (const std::exception& error) {
      balance_power_writer_logger()->error("Не удалось создать лист «Диаграмма СИПР» при добавлении РМ: {}\n{}", error.what(),
                      format_traceback(error));
      balance_power_writer_logger()->warn("БМ: не удалось создать лист «Диаграмма СИПР» при добавлении РМ. Проверьте данные на вкладке "
                     "«Данные СИПР»");
      if (wb.has_sheet(SHEET_SIPR_CHARTS)) wb.remove_sheet(SHEET_SIPR_CHARTS);
    }
  }
  save(path, wb);
  balance_power_writer_logger()->info("Лист «{}» добавлен: {}", sheet_name, text::path_text(path));
  return path;
}

}  // namespace velto::bm
