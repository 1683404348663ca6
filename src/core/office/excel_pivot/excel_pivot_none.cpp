// Systems without Excel: every operation that needs a running Excel raises the COM factory's refusal.
#ifndef _WIN32

#include "core/error/error.h"
#include "core/office/com/com_application_factory.h"
#include "core/office/excel_pivot/excel_pivot.h"

namespace velto {
namespace {

[[noreturn]] void excel_unavailable() {
  ComApplicationFactory::dispatch("Excel.Application");
  throw RuntimeError("Excel недоступен");
}

}  // namespace

void make_pivot_tables(const std::filesystem::path& /*book_path*/, const PivotSheetsInfo& sheets_info) {
  if (sheets_info.empty()) throw ValueError("sheets_info не может быть пустым");
  excel_unavailable();
}

void make_pivot_table(AutomationObject& /*book*/, const PivotTaskConfig& /*config*/) { excel_unavailable(); }
std::vector<std::string> get_list_columns(AutomationObject& /*table*/) { excel_unavailable(); }
void format_conditions(AutomationObject& /*pivot_table*/, const ConditionalFormattingConfig& /*formatting*/) {
  excel_unavailable();
}
void style_pivot(AutomationObject& /*pivot_table*/) { excel_unavailable(); }
void setup_alignment(AutomationObject& /*pivot_table*/) { excel_unavailable(); }

}  // namespace velto

#endif
