// PDF printing without Microsoft Office: the page set-up and the heights of rows with wrapped texts go
// into a temporary copy of the workbook, which LibreOffice prints; documents are printed as they are.
#ifndef _WIN32

#include "core/error/error.h"
#include "core/fs/temporary_folder.h"
#include "core/office/export/libreoffice.h"
#include "core/office/export/page_format.h"
#include "core/office/export/page_setup_options.h"
#include "core/office/export/pdf_export.h"
#include "core/office/export/used_range.h"
#include "core/office/export/wrapped_row_heights.h"
#include "core/xlsx/workbook.h"

namespace velto::detail {
namespace {

void set_up_pages(xlsx::Workbook& workbook, bool auto_page_size) {
  for (std::size_t i = 0; i < workbook.sheet_count(); ++i) {
    xlsx::Worksheet* sheet = nullptr;
    try {
      sheet = &workbook.sheet(i);
    } catch (const TypeError&) {
      continue;  // a chart sheet has no cells to fit
    }
    try {
      PageSetupOptions options;
      if (auto_page_size) {
        const auto used = used_range(*sheet);
        const auto [paper, orientation] =
            estimate_page_setup_for_excel_pdf(static_cast<int>(used.rows()), static_cast<int>(used.columns()));
        options.paper_size = paper;
        options.orientation = orientation;
      }
      options.apply(*sheet);
      fit_wrapped_rows(*sheet);
    } catch (const std::exception& e) {
      rethrow_as(ValueError("Ошибка при настройке листа " + sheet->name() + ": " + e.what()));
    }
  }
}

}  // namespace

void workbook_to_pdf(const std::filesystem::path& path_xl, const std::filesystem::path& pdf_path, bool auto_page_size) {
  fs::TemporaryFolder work("pdf");
  const auto copy = work.path() / path_xl.filename();
  xlsx::Workbook workbook = xlsx::Workbook::open(path_xl);
  set_up_pages(workbook, auto_page_size);
  workbook.save(copy);
  libreoffice_to_pdf(copy, pdf_path);
}

void document_to_pdf(const std::filesystem::path& path_doc, const std::filesystem::path& pdf_path,
                     bool create_bookmarks) {
  LibreOfficeOptions options;
  options.convert_to = std::string("pdf:writer_pdf_Export:{\"ExportBookmarks\":{\"type\":\"boolean\",\"value\":\"") +
                       (create_bookmarks ? "true" : "false") + "\"}}";
  libreoffice_to_pdf(path_doc, pdf_path, options);
}

}  // namespace velto::detail

#endif
