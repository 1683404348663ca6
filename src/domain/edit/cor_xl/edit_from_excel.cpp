/*
 * Carries out the tasks written in the sheets of a workbook on one model. For each requested
 * sheet, cell A1 selects an entry of ALL_CLASS_SHEETS, and that entry's run function applies the
 * sheet to the model. The sheets share the same model and run one after another, so a later sheet
 * works on the results of the earlier ones, and these remain when a later sheet fails.
 */
#include "domain/edit/cor_xl/edit_from_excel.h"

#include <cmath>
#include <variant>

#include "core/error/error.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "core/xlsx/worksheet.h"
#include "domain/edit/cor_xl/cor_xl_log.h"
#include "domain/edit/cor_xl/sheet_handlers.h"
#include "domain/services/excel_data_processor.h"

namespace velto {
namespace {

// A number stored as a double counts when it has no fraction: 12 and 12.0 pass, 12.5 does not. The
// finiteness test is needed because trunc leaves infinity equal to itself.
bool holds_integer(const xlsx::CellValue& cell) {
  if (std::holds_alternative<std::int64_t>(cell)) return true;
  const auto* real = std::get_if<double>(&cell);
  return real && std::isfinite(*real) && std::trunc(*real) == *real;
}

const cor_xl::SheetKind& sheet_kind(const xlsx::Worksheet& ws) {
  const auto& kinds = cor_xl::ALL_CLASS_SHEETS();
  const xlsx::CellValue a1 = ws.value(1, 1);
  // An integer in A1 stands for the last kind, so the order of ALL_CLASS_SHEETS matters: EditTabl
  // has to stay at its end.
  if (holds_integer(a1)) return kinds.back();
  if (const auto* text = std::get_if<std::string>(&a1))
    for (const auto& kind : kinds)
      if (kind.recognize_name == *text) return kind;
  std::string names;
  for (const auto& kind : kinds) names += (names.empty() ? "'" : ", '") + std::string(kind.recognize_name) + "'";
  throw ValueError("Тип задания листа " + ws.name() + " не распознан. Доступные типы: [" + names + "]");
}

}  // namespace

void edit_from_excel(rastr::RastrModel& rm, const std::string& excel_file_name, const std::string& sheets) {
  VLOG_INFO(cor_xl::logger(), "\nИзменить модели по заданию из книги: {}, листы: {}", excel_file_name, sheets);
  const auto path = text::to_path(excel_file_name);
  const auto names = ExcelDataProcessor::resolve_sheet_names(path, sheets);
  xlsx::Workbook workbook = WorkbookService::load(path, true);
  for (const auto& name : names) {
    const xlsx::Worksheet& ws = workbook.sheet(name);
    // Outside the try block: the error for an unrecognised sheet already names the sheet and goes
    // out unchanged.
    const auto& kind = sheet_kind(ws);
    try {
      VLOG_INFO(cor_xl::logger(), "Выполнение задания листа: {}", name);
      kind.run(rm, ws);
      VLOG_INFO(cor_xl::logger(), "Конец выполнения задания листа: {}", name);
    } catch (const std::exception& e) {
      rethrow_as(ValueError("Ошибка выполнения задания листа " + name + " книги " + excel_file_name + ": " + e.what()));
    }
  }
}

namespace cor_xl {

const std::array<SheetKind, 4>& ALL_CLASS_SHEETS() {
  // Each function only constructs a temporary handler; the constructor does all the work of the
  // sheet.
  static const std::array<SheetKind, 4> kinds{{
      {ImportRM::recognize_name, [](rastr::RastrModel& rm, const xlsx::Worksheet& ws) { ImportRM(rm, ws); }},
      {EditTxt::recognize_name, [](rastr::RastrModel& rm, const xlsx::Worksheet& ws) { EditTxt(rm, ws); }},
      {ImportTabl::recognize_name, [](rastr::RastrModel& rm, const xlsx::Worksheet& ws) { ImportTabl(rm, ws); }},
      {EditTabl::recognize_name, [](rastr::RastrModel& rm, const xlsx::Worksheet& ws) { EditTabl(rm, ws); }},
  }};
  return kinds;
}

}  // namespace cor_xl
}  // namespace velto
