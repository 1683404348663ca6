/*
 * Holds the part of PDF printing common to both platforms: check that the source exists, work out
 * the target path, hand over to the platform route in detail, and log the result. The route is
 * picked when the program is built, since its two implementations sit under opposite _WIN32
 * conditions. The two entries differ in how they fail: the workbook one lets errors through to the
 * caller, while the document one turns a failed conversion into an empty result.
 */
#include "core/office/export/pdf_export.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

auto pdf_export_logger() {
  static auto log = log::get("velto.core.office.export.pdf_export");
  return log;
}

// The source's name with ".pdf" in the output folder (created), or beside the source.
std::filesystem::path pdf_path_for(const std::filesystem::path& source,
                                   const std::optional<std::filesystem::path>& output_dir) {
  std::filesystem::path pdf = source;
  if (output_dir) {
    std::filesystem::create_directories(*output_dir);
    pdf = *output_dir / source.filename();
  }
  // Only the last extension is replaced: "report.v2.xlsx" becomes "report.v2.pdf".
  pdf.replace_extension(".pdf");
  return pdf;
}

}  // namespace

std::filesystem::path excel_insert_in_pdf(const fs::PathArg& path_xl, const std::optional<std::filesystem::path>& output_dir,
                                          bool auto_page_size) {
  if (!std::filesystem::exists(path_xl.path())) throw FileNotFoundError("Файл " + path_xl.text() + " не найден.");
  const auto pdf = pdf_path_for(path_xl.path(), output_dir);
  // Nothing is caught here, so an error from the route reaches the caller and the success line is
  // not logged.
  detail::workbook_to_pdf(path_xl.path(), pdf, auto_page_size);
  VLOG_INFO(pdf_export_logger(), "Файл успешно сохранен: {}", text::path_text(pdf));
  return pdf;
}

std::optional<std::filesystem::path> word_to_pdf(const fs::PathArg& path_doc,
                                                 const std::optional<std::filesystem::path>& output_dir,
                                                 bool create_bookmarks) {
  if (!std::filesystem::exists(path_doc.path())) {
    VLOG_WARN(pdf_export_logger(), "Файл Word не найден: {}", path_doc.text());
    return std::nullopt;
  }
  // The path is made inside the try block as well, so an output folder that cannot be created also
  // ends in a warning and an empty result.
  try {
    const auto pdf = pdf_path_for(path_doc.path(), output_dir);
    detail::document_to_pdf(path_doc.path(), pdf, create_bookmarks);
    VLOG_INFO(pdf_export_logger(), "PDF успешно создан: {}", text::path_text(pdf));
    return pdf;
  } catch (const std::exception& e) {
    VLOG_WARN(pdf_export_logger(), "Ошибка при конвертации Word → PDF ({}): {}", path_doc.text(), e.what());
    return std::nullopt;
  }
}

}  // namespace velto
