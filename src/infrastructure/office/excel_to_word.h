#pragma once
// A workbook copied sheet by sheet into one Word document, saved as .docx and/or .pdf under the
// workbook's (or a new) name with a time stamp. Every sheet goes on its own page; a sheet whose first
// row holds only a title gets that title as a heading above it. On Windows Excel and Word do the work
// (pictures or formatted tables); elsewhere, and on a Windows machine without them, the document writer
// builds it with the sheets as Word tables and LibreOffice prints the PDF.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/fs/path_arg.h"

namespace velto {

// Source of the final messages of the Word export.
inline constexpr std::string_view kWordExportMessagesSource = "Экспорт Excel в Word";

// `format_` (3 = A3, 4 = A4) and `orientation` (1 = landscape, 0 = portrait) fix the page of the whole
// document; a missing one is estimated from the first sheet. `name_table_in_1_row` fixes whether the first
// rows are titles; without it the first sheet decides for all. Invalid codes raise ValueError before
// anything is opened; a failure afterwards is logged and reported as an "Ошибка" final message, and
// nothing further is saved.
void excel_insert_in_word(const fs::PathArg& path_xl, const std::string& new_name = {},
                          std::optional<int> format_ = std::nullopt, std::optional<int> orientation = std::nullopt,
                          bool paste_as_picture = true, bool save_pdf = true, bool save_docx = true,
                          std::optional<bool> name_table_in_1_row = std::nullopt,
                          const std::optional<std::filesystem::path>& output_dir = std::nullopt);

namespace detail {

struct WordExportRequest {
  std::filesystem::path path_xl;
  std::string new_name;
  std::optional<int> format;
  std::optional<int> orientation;
  bool paste_as_picture = true;
  bool save_pdf = true;
  bool save_docx = true;
  std::optional<bool> name_table_in_1_row;
  std::optional<std::filesystem::path> output_dir;
};

// The platform's route; it reports its own failures (report_word_export_failure).
void copy_workbook_into_word(const WordExportRequest& request);
// The route without Office: the document writer, LibreOffice for the PDF.
void copy_workbook_into_word_docx(const WordExportRequest& request);

// Logs a failure of the export with its trace and the Office hint, and adds it to the final messages.
void report_word_export_failure(const std::filesystem::path& path_xl, const std::exception& failure);
// A workbook that cannot be opened (the route has logged it): "Ошибка открытия книги {path}: {error}" among
// the final messages.
void report_unreadable_workbook(const std::filesystem::path& path_xl, const std::exception& failure);

}  // namespace detail
}  // namespace velto
