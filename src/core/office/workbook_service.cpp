/*
 * Loads and saves whole workbooks, with the process lock taken in the public methods and the file
 * work done in the detail functions, which do not take it. That split lets edit() hold the lock
 * once around load, change and save, and lets SheetView do the same. save_streamed() calls the
 * detail function directly, so the lock stays free for the rows produced during the save.
 */
#include "core/office/workbook_service.h"

#include "core/concurrency/process_lock.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/log/log.h"
#include "core/office/sheet_view.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto workbook_service_logger() {
  static auto log = log::get("velto.core.office.workbook_service");
  return log;
}

}  // namespace

namespace detail {

xlsx::Workbook load_workbook_unlocked(const std::filesystem::path& path, bool data_only) {
  // Kept outside the try so that the error for a missing file reaches the caller with its own type
  // and is not wrapped as a failure to open.
  fs::check_file(path);
  try {
    return xlsx::Workbook::open(path, {.data_only = data_only});
  } catch (...) {
    rethrow_as(Error("Ошибка открытия файла " + text::path_text(path)));
  }
}

void save_workbook_unlocked(const std::filesystem::path& path, xlsx::Workbook& workbook) {
  try {
    workbook.save(path);
  } catch (...) {
    rethrow_as(Error("Ошибка сохранения файла " + text::path_text(path)));
  }
}

}  // namespace detail

xlsx::Workbook WorkbookService::load(const std::filesystem::path& path, bool data_only) {
  return with_process_lock([&] { return detail::load_workbook_unlocked(path, data_only); });
}

xlsx::Workbook WorkbookService::load_or_create(const std::filesystem::path& path) {
  // A new workbook exists in memory only; the file appears when the caller saves it.
  return std::filesystem::exists(path) ? load(path) : xlsx::Workbook::create();
}

void WorkbookService::save(const std::filesystem::path& path, xlsx::Workbook& workbook) {
  with_process_lock([&] { detail::save_workbook_unlocked(path, workbook); });
}

void WorkbookService::save_streamed(const std::filesystem::path& path, xlsx::Workbook& workbook) {
  detail::save_workbook_unlocked(path, workbook);
}

SheetView WorkbookService::create_sheet_view(xlsx::Workbook& workbook, std::string_view sheet_name) {
  return SheetView(workbook, sheet_name);
}

void WorkbookService::edit(const std::filesystem::path& path, const std::function<void(xlsx::Workbook&)>& change,
                           bool data_only) {
  with_process_lock([&] {
    // The unlocked functions are used because this block already holds the lock.
    auto workbook = detail::load_workbook_unlocked(path, data_only);
    change(workbook);
    detail::save_workbook_unlocked(path, workbook);
  });
  // Reached after the lock is released, and only when the save succeeded.
  VLOG_DEBUG(workbook_service_logger(), "Книга {} изменена", text::path_text(path));
}

}  // namespace velto
