#pragma once
// Workbooks and Word documents printed to PDF: by Excel and Word over COM on Windows, by LibreOffice
// headless elsewhere. The source files are never changed.

#include <filesystem>
#include <optional>

#include "core/fs/path_arg.h"

namespace velto {

// The workbook as one PDF, each sheet fitted to one page (with `auto_page_size` on paper and in an
// orientation estimated from its size), written into `output_dir` (created when missing) or beside the
// workbook, under the workbook's name with ".pdf". FileNotFoundError "Файл {path_xl} не найден." for a
// missing workbook; ValueError "Ошибка при настройке листа {sheet}: {error}" when a sheet cannot be set up.
std::filesystem::path excel_insert_in_pdf(const fs::PathArg& path_xl,
                                          const std::optional<std::filesystem::path>& output_dir = std::nullopt,
                                          bool auto_page_size = true);

// The document as PDF in `output_dir` (created when missing) or beside it, with bookmarks from its
// headings when `create_bookmarks`. A missing document or a failed conversion is logged as a warning
// and gives nothing.
std::optional<std::filesystem::path> word_to_pdf(const fs::PathArg& path_doc,
                                                 const std::optional<std::filesystem::path>& output_dir = std::nullopt,
                                                 bool create_bookmarks = true);

namespace detail {
// The platform's routes behind the two operations above (the paths are checked and made by them).
void workbook_to_pdf(const std::filesystem::path& path_xl, const std::filesystem::path& pdf_path, bool auto_page_size);
void document_to_pdf(const std::filesystem::path& path_doc, const std::filesystem::path& pdf_path,
                     bool create_bookmarks);
}  // namespace detail

}  // namespace velto
