/*
 * Front door of the Word export and the place where its failures become messages.
 * excel_insert_in_word checks the layout codes, then packs its arguments into one
 * WordExportRequest and hands it to copy_workbook_into_word, which is built differently per
 * platform. The routes catch failures themselves and call the report functions here, which add
 * them to CalcMessagesCollector under a common source.
 */
#include "infrastructure/office/excel_to_word.h"

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "core/office/export/word_export_plan.h"
#include "core/office/office_constants.h"
#include "core/text/path_text.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto {
namespace {

auto excel_to_word_logger() {
  static auto log = log::get("velto.infrastructure.office.excel_to_word");
  return log;
}

}  // namespace

void excel_insert_in_word(const fs::PathArg& path_xl, const std::string& new_name, std::optional<int> format_,
                          std::optional<int> orientation, bool paste_as_picture, bool save_pdf, bool save_docx,
                          std::optional<bool> name_table_in_1_row,
                          const std::optional<std::filesystem::path>& output_dir) {
  check_word_layout_arguments(format_, orientation);
  // The braces fill WordExportRequest by position, so this order must follow its fields; swapping
  // format_ with orientation, or two of the flags, would still compile.
  detail::copy_workbook_into_word({path_xl.path(), new_name, format_, orientation, paste_as_picture, save_pdf, save_docx,
                                   name_table_in_1_row, output_dir});
}

namespace detail {

void report_word_export_failure(const std::filesystem::path& path_xl, const std::exception& failure) {
  const std::string message = "Произошла ошибка: " + std::string(failure.what()) + " с файлом " +
                              text::path_text(path_xl) + "." + std::string(OFFICE_CONSTANTS.other.office_msg_error);
  // The trace goes to the log alone; the final message gets the same text without it.
  VLOG_ERROR(excel_to_word_logger(), "{}\n{}", message, format_traceback(failure));
  CalcMessagesCollector::add(CATEGORY_ERROR, kWordExportMessagesSource, message);
}

void report_unreadable_workbook(const std::filesystem::path& path_xl, const std::exception& failure) {
  const std::string message = "Ошибка открытия книги " + text::path_text(path_xl) + ": " + failure.what();
  CalcMessagesCollector::add(CATEGORY_ERROR, kWordExportMessagesSource, message);
}

}  // namespace detail
}  // namespace velto
