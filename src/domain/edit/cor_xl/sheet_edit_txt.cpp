/*
 * Runs the rows of a sheet as text commands on the model, in sheet order. A row needs a word in
 * column A, then has to pass the file-name criterion in D to G and the condition in H; only then
 * is a command built from A to C and given to StringCommand. Rows refused by either test are
 * counted as skipped, and an exception at any stage ends the sheet.
 */
#include "core/error/error.h"
#include "core/log/info_as_debug.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/cor_xl_log.h"
#include "domain/edit/cor_xl/sheet_cells.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_formulas/conditions.h"
#include "infrastructure/rastr/rastr_model_formulas/string_command.h"

namespace velto::cor_xl {
namespace {

bool zero_or_empty(const Value& value) {
  if (is_empty(value)) return true;
  if (is_text(value)) return text::strip(std::get<std::string>(value)).empty();
  return is_number(value) && as_double(value) == 0.0;
}

}  // namespace

EditTxt::EditTxt(rastr::RastrModel& rm, const xlsx::Worksheet& wb_sheet) : BaseEditExcel(rm, wb_sheet) {
  // A failure names the cell the user has to mend: the criteria, the condition or the command itself.
  SheetRowCounts counts;
  for (std::uint32_t row = 3; row <= wb_sheet.max_row(); ++row) {
    const std::string word{text::strip(cell_text(wb_sheet, row, 1))};
    if (word.empty() || word.find('#') != std::string::npos) continue;  // a commented-out row
    try {
      if (!name_criterion_holds(rm, name_criterion(wb_sheet, row, 4))) {
        ++counts.skipped;
        continue;
      }
    } catch (const std::exception& e) {
      rethrow_as(ValueError(cell_place(wb_sheet, row, 4, "критерии имени файла") + e.what()));
    }
    try {
      // The condition is evaluated only after the name criterion holds, so one written for other
      // models is not run on this one.
      const std::string condition{text::strip(cell_text(wb_sheet, row, 8))};
      if (!condition.empty() && !rm.cond->check_conditions(condition)) {
        ++counts.skipped;
        continue;
      }
    } catch (const std::exception& e) {
      rethrow_as(ValueError(cell_place(wb_sheet, row, 8, "Доп. условие") + e.what()));
    }
    // Word "cmd" with B "101" and C "pn=5" gives "cmd[101:pn=5]". A blank or numeric zero in C
    // gives "cmd[101]", while the text "0" is still appended as ":0".
    std::string command = word + "[" + cell_text(wb_sheet, row, 2);
    if (!zero_or_empty(cell_value(wb_sheet, row, 3))) command += ":" + cell_text(wb_sheet, row, 3);
    command += "]";
    try {
      const log::InfoAsDebug row_detail;
      const std::string info = rastr::StringCommand::one(command, rm);
      if (!info.empty()) VLOG_INFO(logger(), "{}", info);
    } catch (const std::exception& e) {
      rethrow_as(ValueError(cell_place(wb_sheet, row, 1, "команда") + "Ошибка выполнения команды [" + command +
                            "] на листе " + wb_sheet.name() + ": " + e.what()));
    }
    ++counts.done;
  }
  log_sheet_summary(wb_sheet.name(), counts);
}

}  // namespace velto::cor_xl
