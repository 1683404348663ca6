#pragma once
// A hidden Excel holding one workbook open for an export (Windows). Leaving the scope closes the
// workbook without saving, so the source file is never changed, and quits Excel.
#ifdef _WIN32

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/office/com/automation_object.h"
#include "core/office/com/com_application_factory.h"

namespace velto {

class ExcelExportRunner {
 public:
  // Starts Excel and opens the workbook; when it cannot be opened, logs "Ошибка открытия книги {path}:
  // {error}", tears Excel down and raises ValueError "Ошибка открытия файла {path}: {error}". Errors of
  // the COM factory pass unchanged.
  explicit ExcelExportRunner(std::filesystem::path book_path, bool visible = false, bool display_alerts = false);
  ~ExcelExportRunner();
  ExcelExportRunner(const ExcelExportRunner&) = delete;
  ExcelExportRunner& operator=(const ExcelExportRunner&) = delete;

  // The workbook's sheets in their order.
  std::vector<std::shared_ptr<AutomationObject>> iter_sheets();
  AutomationObject& workbook() { return *workbook_; }

 private:
  std::filesystem::path book_path_;
  std::optional<ComApplicationContext> context_;
  std::shared_ptr<AutomationObject> workbook_;
};

}  // namespace velto

#endif
