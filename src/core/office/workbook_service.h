#pragma once
// Whole-workbook access under the process-wide lock. In a model child process loads and saves are
// serialised with every other locked access of the run; `edit` holds the lock across the whole
// load–change–save, so that two processes changing one workbook never lose each other's changes.

#include <filesystem>
#include <functional>
#include <string_view>

#include "core/xlsx/workbook.h"

namespace velto {

class SheetView;

class WorkbookService {
 public:
  // Opens a workbook under the lock. FileNotFoundError "Файл не найден: {path}" for a missing file;
  // any other failure is an Error "Ошибка открытия файла {file_path}" with the cause attached. With
  // `data_only` formula cells keep only the values last computed for them.
  static xlsx::Workbook load(const std::filesystem::path& path, bool data_only = false);
  // The workbook at `path` as `load` opens it, or a new empty one when no file is there yet.
  static xlsx::Workbook load_or_create(const std::filesystem::path& path);
  // Writes the workbook under the lock; a failure is an Error "Ошибка сохранения файла {file_path}"
  // with the cause attached.
  static void save(const std::filesystem::path& path, xlsx::Workbook& workbook);
  // The same without the lock, for a workbook whose streamed rows take it themselves while it is saved
  // (reading the work database); only for a file that no other process writes.
  static void save_streamed(const std::filesystem::path& path, xlsx::Workbook& workbook);
  // A view of one sheet of an open workbook (the caller keeps the workbook).
  static SheetView create_sheet_view(xlsx::Workbook& workbook, std::string_view sheet_name);

  // Loads, lets `change` work on the workbook and saves it to the same path, all under one hold of the
  // lock. Failures are those of load and save; an error of `change` leaves the file as it was.
  static void edit(const std::filesystem::path& path, const std::function<void(xlsx::Workbook&)>& change,
                   bool data_only = false);
};

namespace detail {
// load and save without taking the lock, for work that already holds it.
xlsx::Workbook load_workbook_unlocked(const std::filesystem::path& path, bool data_only);
void save_workbook_unlocked(const std::filesystem::path& path, xlsx::Workbook& workbook);
}  // namespace detail

}  // namespace velto
