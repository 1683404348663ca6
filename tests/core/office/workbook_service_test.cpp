// Locked whole-workbook access: texts of its failures, and no lost changes when child processes
// change one workbook at the same time.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "core/concurrency/file_lock.h"
#include "core/concurrency/process_lock.h"
#include "core/error/error.h"
#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "support/temp_dir.h"

namespace velto {
namespace {

TEST(WorkbookService, FailuresNameTheFile) {
  velto::test::TempDir dir;
  const auto missing = dir / "нет.xlsx";
  try {
    WorkbookService::load(missing);
    // Reached when nothing was thrown; without it a load that succeeds would pass the test.
    FAIL();
  } catch (const FileNotFoundError& e) {
    EXPECT_EQ(e.message(), "Файл не найден: " + text::path_text(missing));
  }
  // The file exists but is no workbook. Unlike a missing file, this gives the general Error, with
  // the original failure kept as its cause.
  velto::test::write_file(dir / "broken.xlsx", "не книга");
  try {
    WorkbookService::load(dir / "broken.xlsx");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Ошибка открытия файла " + text::path_text(dir / "broken.xlsx"));
    EXPECT_TRUE(e.cause());
  }
  auto wb = xlsx::Workbook::create();
  wb.add_sheet("Лист");
  // The parent folder does not exist, and saving does not create it.
  const auto nowhere = dir / "нет папки" / "книга.xlsx";
  try {
    WorkbookService::save(nowhere, wb);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.message(), "Ошибка сохранения файла " + text::path_text(nowhere));
    EXPECT_TRUE(e.cause());
  }
}

#ifndef _WIN32
// Children that each change their own cell of one workbook many times, with the run's file lock
// installed: every change survives. The children are forks: POSIX only.
TEST(WorkbookService, ChildProcessesEditingOneWorkbookLoseNothing) {
  velto::test::TempDir dir;
  const auto path = dir / "shared.xlsx";
  {
    auto wb = xlsx::Workbook::create();
    wb.add_sheet("Лист");
    wb.save(path);
  }
  constexpr int kChildren = 3;
  constexpr int kEdits = 15;
  std::vector<pid_t> children;
  for (int child = 0; child < kChildren; ++child) {
    // The workbook is on disk before the first fork, so all children start from the same file.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        // Installed after the fork: each child has its own lock object on the same file, so the
        // children exclude one another through that file.
        ProcessLock::install(std::make_shared<FileLock>(dir / "run.lock"));
        // Child n writes rows 1 to 15 of column n + 1. No two children share a cell, so a missing
        // value means that one child saved a whole book over another's change.
        for (int i = 1; i <= kEdits; ++i) {
          const auto row = static_cast<std::uint32_t>(i);
          // The first child edits through SheetView and the others through WorkbookService: both
          // ways must respect the same lock.
          if (child == 0) {
            SheetView::edit(path, "Лист", [&](SheetView& view) { view.ws().set_value(row, 1, std::int64_t{i}); });
          } else {
            WorkbookService::edit(path, [&](xlsx::Workbook& wb) {
              wb.sheet("Лист").set_value(row, static_cast<std::uint32_t>(child + 1), std::int64_t{i});
            });
          }
        }
      } catch (...) {
        // An exception must not travel up into the copy of the test runner inside the child, so it
        // becomes an exit code.
        code = 1;
      }
      // _exit runs no destructors, so a child cannot remove the temporary folder that the parent
      // and the other children still use.
      _exit(code);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal fails here as well as one that returned 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto wb = WorkbookService::load(path);
  auto& ws = wb.sheet("Лист");
  // 3 columns by 15 rows: all 45 cells must hold their own row number.
  for (std::uint32_t col = 1; col <= kChildren; ++col)
    for (std::uint32_t row = 1; row <= kEdits; ++row)
      EXPECT_EQ(ws.value(row, col), xlsx::CellValue{std::int64_t{row}}) << row << ":" << col;
}
#endif

}  // namespace
}  // namespace velto
