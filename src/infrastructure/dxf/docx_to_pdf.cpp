/*
 * Checks that the Word document exists, passes it to the office export and turns the outcome into
 * true or false. Failures end up in the log, so a caller learns the reason there and not from the
 * result.
 */
#include "infrastructure/dxf/docx_to_pdf.h"

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/office/export/pdf_export.h"
#include "core/text/path_text.h"

namespace velto::dxf {
namespace {

auto docx_to_pdf_logger() {
  static auto log = log::get("velto.infrastructure.dxf.docx_to_pdf");
  return log;
}

}  // namespace

bool convert_docx_to_pdf(const std::filesystem::path& docx_path, const std::filesystem::path& pdf_path,
                         bool create_bookmarks) {
  std::error_code error;
  // With the error_code overload an unreadable path gives false here instead of an exception.
  if (!std::filesystem::is_regular_file(docx_path, error)) {
    VLOG_WARN(docx_to_pdf_logger(), "DOCX файл не найден: {}", text::path_text(docx_path));
    return false;
  }
  VLOG_INFO(docx_to_pdf_logger(), "Конвертация DOCX в PDF: {} → {}", text::path_text(docx_path), text::path_text(pdf_path));
  try {
    velto::detail::document_to_pdf(docx_path, pdf_path, create_bookmarks);
    VLOG_INFO(docx_to_pdf_logger(), "PDF успешно создан: {}", text::path_text(pdf_path));
    return true;
  } catch (const std::exception& e) {
    // The message chain puts the nested causes in the warning itself; the traceback follows on its
    // own lines.
    VLOG_WARN(docx_to_pdf_logger(), "Ошибка при конвертации DOCX → PDF ({}): {}\n{}", text::path_text(docx_path),
              to_user_message_chain(e), format_traceback(e));
    return false;
  }
}

}  // namespace velto::dxf
