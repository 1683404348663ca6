// PDF printing by Excel and Word over COM (Windows).
#ifdef _WIN32

#include "core/error/error.h"
#include "core/office/com/automation_values.h"
#include "core/office/com/com_application_factory.h"
#include "core/office/export/excel_export_runner.h"
#include "core/office/export/page_format.h"
#include "core/office/export/page_setup_options.h"
#include "core/office/export/pdf_export.h"
#include "core/office/export/word_pdf_com.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// Excel and Word number their PDF formats differently, so these two constants cannot stand in for
// each other.
constexpr std::int64_t kExcelPdfType = 0;
constexpr std::int64_t kWordPdfFormat = 17;

// Office runs as a process with a current folder of its own, so a relative path could point
// elsewhere there.
std::string absolute_text(const std::filesystem::path& path) { return text::path_text(std::filesystem::absolute(path)); }

}  // namespace

// Works on a document that is already open and leaves closing it to the caller. The arguments are
// passed by position, so each must keep its place even when its value is a plain default.
void export_document_as_pdf(AutomationObject& document, const std::filesystem::path& pdf_path, bool create_bookmarks) {
  document.call("ExportAsFixedFormat", {absolute_text(pdf_path), kWordPdfFormat,
                                        /*OpenAfterExport*/ false, /*OptimizeFor*/ std::int64_t{0},
                                        /*Range*/ std::int64_t{0}, /*From*/ std::int64_t{1}, /*To*/ std::int64_t{1},
                                        /*Item*/ std::int64_t{0}, /*IncludeDocProps*/ true, /*KeepIRM*/ true,
                                        /*CreateBookmarks*/ std::int64_t{create_bookmarks ? 1 : 0},
                                        /*DocStructureTags*/ true, /*BitmapMissingFonts*/ true,
                                        /*UseISO19005_1*/ false});
}

namespace detail {

// Every sheet is set up before the single export at the end, so a sheet that fails stops the work
// before a PDF is written.
void workbook_to_pdf(const std::filesystem::path& path_xl, const std::filesystem::path& pdf_path, bool auto_page_size) {
  ExcelExportRunner runner(path_xl);
  for (const auto& sheet : runner.iter_sheets()) {
    // Declared outside the try block so that the error text can name the sheet; it stays empty if
    // reading the name is what failed.
    std::string name;
    try {
      name = as_text(sheet->get("Name"));
      PageSetupOptions options;
      // Without the estimate, paper and orientation stay unset and the sheet keeps its own, but it
      // is still fitted to one page.
      if (auto_page_size) {
        auto used = sheet->get_object("UsedRange");
        // These are the sizes of the used block, not its last row and column: C5:E10 counts as 6
        // rows and 3 columns, which gives A4 landscape (9 > 6).
        const auto rows = as_integer(used->get_object("Rows")->get("Count"), "UsedRange.Rows.Count");
        const auto columns = as_integer(used->get_object("Columns")->get("Count"), "UsedRange.Columns.Count");
        const auto [paper, orientation] =
            estimate_page_setup_for_excel_pdf(static_cast<int>(rows), static_cast<int>(columns));
        options.paper_size = paper;
        options.orientation = orientation;
      }
      options.apply(*sheet);
    } catch (const std::exception& e) {
      rethrow_as(ValueError("Ошибка при настройке листа " + name + ": " + e.what()));
    }
  }
  runner.workbook().call("ExportAsFixedFormat", {kExcelPdfType, absolute_text(pdf_path)});
}

void document_to_pdf(const std::filesystem::path& path_doc, const std::filesystem::path& pdf_path,
                     bool create_bookmarks) {
  auto context = ComApplicationFactory::context("Word.Application");
  AutomationObject& word = context.enter();
  // Declared after the context, so the document reference is released before the context ends.
  auto document = call_object(*word.get_object("Documents"), "Open", {absolute_text(path_doc)});
  try {
    export_document_as_pdf(*document, pdf_path, create_bookmarks);
  } catch (...) {
    // A failure to close is swallowed here, so that the rethrow below passes on the export error
    // and not the closing one.
    try {
      document->call("Close", {false});
    } catch (...) {
    }
    throw;
  }
  // False closes without saving changes. Here, after a successful export, an error from closing
  // does reach the caller.
  document->call("Close", {false});
}

}  // namespace detail
}  // namespace velto

#endif
