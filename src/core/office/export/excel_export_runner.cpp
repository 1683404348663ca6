/*
 * Opens one workbook in its own Excel session and keeps both alive for as long as the object
 * lives. The constructor starts Excel before opening the file, and the destructor goes the
 * opposite way, releasing the workbook before the session. Sheets handed out belong to that
 * session, so they must not be used after the runner is gone.
 */
#ifdef _WIN32

#include "core/office/export/excel_export_runner.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/com/automation_values.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto excel_export_runner_logger() {
  static auto log = log::get("velto.core.office.export.excel_export_runner");
  return log;
}

}  // namespace

ExcelExportRunner::ExcelExportRunner(std::filesystem::path book_path, bool visible, bool display_alerts)
    : book_path_(std::move(book_path)) {
  context_.emplace(ComApplicationFactory::context("Excel.Application", visible, display_alerts, false));
  AutomationObject& excel = context_->enter();
  const std::string path_text = text::path_text(std::filesystem::absolute(book_path_));
  try {
    workbook_ = call_object(*excel.get_object("Workbooks"), "Open", {path_text});
  } catch (const std::exception& e) {
    VLOG_ERROR(excel_export_runner_logger(), "Ошибка открытия книги {}: {}", path_text, e.what());
    // Excel is torn down before the new error is raised, since the destructor does not run when a
    // constructor throws.
    context_.reset();
    rethrow_as(ValueError("Ошибка открытия файла " + path_text + ": " + e.what()));
  }
}

ExcelExportRunner::~ExcelExportRunner() {
  if (workbook_) {
    try {
      // Discards changes; errors are swallowed because a destructor must not throw.
      workbook_->call("Close", {false});
    } catch (...) {
    }
    workbook_.reset();
  }
  context_.reset();
}

std::vector<std::shared_ptr<AutomationObject>> ExcelExportRunner::iter_sheets() {
  auto sheets = workbook_->get_object("Worksheets");
  const std::int64_t count = as_integer(sheets->get("Count"), "Worksheets.Count");
  std::vector<std::shared_ptr<AutomationObject>> out;
  for (std::int64_t i = 1; i <= count; ++i) out.push_back(call_object(*sheets, "Item", {i}));
  return out;
}

}  // namespace velto

#endif
