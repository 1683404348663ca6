/*
 * Takes a pivot from its description to a workbook on disk or one already open. execute checks the
 * field names, settles the method, runs the matching builder and then, if needed, hides the source
 * sheet; choice_pivot is the same path as a single call. frame_pivot_into shares the check and the
 * error report, but chooses no method, hides nothing and leaves saving to the caller. A
 * PivotBuildError from the static builder becomes a final message, so a series of pivots can go on
 * after it.
 */
#include "infrastructure/office/pivot_runner.h"

#include <set>

#include "core/log/log.h"
#include "core/office/excel_pivot/excel_pivot.h"
#include "core/office/frame_pivot/frame_pivot_builder.h"
#include "core/office/office_constants.h"
#include "core/office/sheet_view.h"
#include "core/xlsx/workbook.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

auto pivot_runner_logger() {
  static auto log = log::get("velto.infrastructure.office.pivot_runner");
  return log;
}

// The text goes both to the log and to the final messages, so a change of method shows in either
// place.
void warn_user(const std::string& message) {
  VLOG_WARN(pivot_runner_logger(), "{}", message);
  CalcMessagesCollector::add(CATEGORY_WARNING, kPivotMessagesSource, message);
}

// Keys with the same name collapse into one entry: the check asks whether a name exists, not how
// many columns bear it.
std::set<std::string> column_titles(const DataTable& data) {
  std::set<std::string> titles;
  for (const ColumnKey& key : data.keys()) titles.insert(key.name());
  return titles;
}

// A pivot that cannot be computed is a final message, not the end of the run.
void report_build_error(const PivotBuildError& e, const PivotTaskConfig& config) {
  CalcMessagesCollector::add(CATEGORY_ERROR, kPivotMessagesSource, std::string(e.what()) + " (лист " + config.sheet_name + ")");
}

// The native pivot counts as having a written source sheet whatever `save_source_data` says, so
// without that flag the sheet is hidden even when hiding was not asked for. The static pivot has
// one only with the flag: FRAME with false gives false, while FRAME with true follows
// `hide_sheet_data`.
bool source_sheet_to_hide(PivotMethod method, bool hide_sheet_data, bool save_source_data) {
  const bool source_written = method == PivotMethod::EXCEL || save_source_data;
  return source_written && (hide_sheet_data || !save_source_data);
}

}  // namespace

// The steps run in this order because AUTO must become a concrete method before the limits apply.
// Both later checks act only while the method is still EXCEL, so at most one warning is given.
// With a recommended limit of 100000, a request for EXCEL stays native at 100000 rows and turns to
// FRAME with a warning at 100001.
PivotMethod choose_pivot_method(PivotMethod requested, std::size_t rows, const std::string& title) {
  const auto& limits = OFFICE_CONSTANTS.excel;
  PivotMethod method = requested;
  if (method == PivotMethod::AUTO) {
    // Going to FRAME here is only logged as information; the user is warned by the two checks
    // below, which this result skips.
    method = rows > static_cast<std::size_t>(limits.row_max - 100) ? PivotMethod::FRAME : PivotMethod::EXCEL;
    VLOG_INFO(pivot_runner_logger(), "Выбран метод построения сводной: {}", enum_value(method));
  }
  if (method == PivotMethod::EXCEL && rows > static_cast<std::size_t>(limits.row_max_recommended)) {
    warn_user("Сводная «" + title + "»: строк " + std::to_string(rows) + " > рекомендуемого предела " +
              std::to_string(limits.row_max_recommended) +
              " для COM PivotTable. Вместо сводной Excel построена статическая сводная из таблицы данных.");
    method = PivotMethod::FRAME;
  }
  if (method == PivotMethod::EXCEL && !native_excel_pivots_available()) {
#ifdef _WIN32
    warn_user("Excel не установлен: построена статическая сводная.");
#else
    warn_user("Сводные таблицы Excel доступны только на Windows: построена статическая сводная.");
#endif
    method = PivotMethod::FRAME;
  }
  return method;
}

PivotMethod PivotRunner::choose_method(const std::optional<std::string>& title_table) const {
  return choose_pivot_method(pivot_method, data.row_count(), title_table ? *title_table : config.sheet_name);
}

PivotMethod PivotRunner::execute(bool hide_sheet_data, const std::optional<std::string>& title_table,
                                 bool save_source_data) {
  config.validate_columns(column_titles(data));
  const PivotMethod method = choose_method(title_table);
  // Storing the result means that a second execute on this runner starts from the concrete method,
  // not from AUTO.
  pivot_method = method;

  if (method == PivotMethod::FRAME) {
    try {
      pivot_frame(name_sheet_data, data, workbook_path, config, title_table, save_source_data);
    } catch (const PivotBuildError& e) {
      report_build_error(e, config);
    }
  } else {
    // Outside the try: an error of the native builder reaches the caller, and the hiding step is
    // then skipped.
    ExcelPivotBuilder{workbook_path}.build(name_sheet_data, data, config, title_table, save_source_data);
  }

  if (source_sheet_to_hide(method, hide_sheet_data, save_source_data)) {
    // The build step is over by now, so a failed hiding costs one log line and the method is still
    // returned.
    try {
      SheetView::hide_sheet(workbook_path, name_sheet_data);
    } catch (const std::exception& e) {
      VLOG_WARN(pivot_runner_logger(), "Не удалось скрыть лист {}: {}", name_sheet_data, e.what());
    }
  }
  return method;
}

void frame_pivot_into(xlsx::Workbook& workbook, const std::string& name_sheet_data, const DataTable& data,
                      PivotTaskConfig& config, const std::optional<std::string>& title_table,
                      bool save_source_data) {
  config.validate_columns(column_titles(data));
  try {
    write_frame_pivot(workbook, name_sheet_data, data, config, title_table, save_source_data);
  } catch (const PivotBuildError& e) {
    report_build_error(e, config);
  }
}

PivotMethod choice_pivot(const std::string& name_sheet_data, const DataTable& data, const std::filesystem::path& path_xl,
                         PivotTaskConfig& task_config, bool hide_sheet_data,
                         const std::optional<std::string>& title_table, std::optional<PivotMethod> pivot_method,
                         bool save_source_data) {
  // The runner refers to `data` and `task_config` without copying them, so what the builders set
  // in the description is seen by the caller.
  PivotRunner runner{name_sheet_data, data, path_xl, task_config, pivot_method.value_or(PivotMethod::AUTO)};
  return runner.execute(hide_sheet_data, title_table, save_source_data);
}

}  // namespace velto
