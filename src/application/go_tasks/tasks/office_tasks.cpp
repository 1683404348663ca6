/*
 * Converts the files listed on a panel one after another, in the listed order. One task puts
 * workbooks into Word documents and PDF; the other picks a conversion by file extension and can
 * merge the results into one PDF. Both check for a stop request before each file and then return
 * false, leaving finished output in place, apart from the temporary PDFs of a merge. Failures of
 * single items are passed to the log or the final messages, so the remaining files still get their
 * turn.
 */
#include "application/go_tasks/tasks/office_tasks.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "application/go_tasks/tasks/panel_text.h"
#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/temporary_folder.h"
#include "core/log/log.h"
#include "core/office/export/pdf_export.h"
#include "core/office/office_constants.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/concurrency/new_threading.h"
#include "infrastructure/office/excel_to_word.h"
#include "infrastructure/office/merge_pdfs.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/panels/keys_office.h"

namespace velto {
namespace {

namespace stdfs = std::filesystem;

const auto& office_tasks_logger() {
  static const auto log = velto::log::get("velto.application.go_tasks.office_tasks");
  return log;
}

constexpr std::string_view kPdfMessagesSource = "Создание PDF";

// The non-blank lines of the path list, trimmed, in order.
std::vector<stdfs::path> listed_paths(const DataPanel& panel) {
  std::vector<stdfs::path> paths;
  for (const std::string& line : text::split_lines(stored_text(panel, enum_name(KeyPanelChoiceFiles::PATH)))) {
    // Trimming also drops the carriage return or stray spaces of pasted lines; a line of blanks
    // alone is not taken as a path.
    const std::string_view path = text::strip(line);
    if (!path.empty()) paths.push_back(text::to_path(path));
  }
  return paths;
}

// No value means that the panel names no path. For a merge the same field holds the path of the
// merged file, not a folder.
std::optional<stdfs::path> save_folder(const DataPanel& panel) {
  const std::string save_path = stripped_text(panel, enum_name(KeyPanelChoiceFiles::SAVE_PATH));
  if (save_path.empty()) return std::nullopt;
  return text::to_path(save_path);
}

// A choice other than A3 or A4 gives no code, and the conversion is then called without a page
// format.
std::optional<int> page_format_code(std::string_view choice) {
  const auto& codes = OFFICE_CONSTANTS.format;
  if (choice == "A3") return codes.format_a3;
  if (choice == "A4") return codes.format_a4;
  return std::nullopt;
}

// As with the format, an unknown or blank choice gives no code instead of an error.
std::optional<int> orientation_code(std::string_view choice) {
  const auto& codes = OFFICE_CONSTANTS.format;
  if (choice == "Альбомная") return codes.orientation_album;
  if (choice == "Книжная") return codes.orientation_book;
  return std::nullopt;
}

// The message goes both to the log and to the final messages, so the user sees which file was left
// out without opening the log.
void report_item_failure(const stdfs::path& source, std::string_view reason) {
  const std::string message = "Файл " + text::path_text(source) + " не сохранён в PDF: " + std::string(reason);
  VLOG_ERROR(office_tasks_logger(), "{}", message);
  CalcMessagesCollector::add(CATEGORY_ERROR, kPdfMessagesSource, message);
}

// The PDF of a workbook; a missing workbook fails the run, a failed conversion only this item.
std::optional<stdfs::path> workbook_pdf(const stdfs::path& source, const std::optional<stdfs::path>& folder,
                                        bool auto_page_size) {
  try {
    return excel_insert_in_pdf(source, folder, auto_page_size);
  } catch (const FileNotFoundError&) {
    // Rethrown here, ahead of the general handler below, so that a missing workbook ends the run
    // instead of becoming one more item failure.
    throw;
  } catch (const std::exception& e) {
    report_item_failure(source, e.what());
    return std::nullopt;
  }
}

// The PDF of a Word document; a missing document only gives no PDF (logged by the conversion).
std::optional<stdfs::path> document_pdf(const stdfs::path& source, const std::optional<stdfs::path>& folder) {
  // Looked up before the conversion, so a document that was missing from the start is not reported
  // as a failed conversion.
  const bool present = stdfs::exists(source);
  auto pdf = word_to_pdf(source, folder);
  if (!pdf && present) report_item_failure(source, "документ не удалось преобразовать (причина — в журнале)");
  return pdf;
}

// The copy keeps the source's file name. An empty result means that nothing was copied, and the
// merge then leaves this input out.
std::optional<stdfs::path> copied_pdf(const stdfs::path& source, const stdfs::path& folder, std::string_view what) {
  const stdfs::path target = folder / source.filename();
  VLOG_INFO(office_tasks_logger(), "Копирование PDF {}: {} → {}", what, text::path_text(source), text::path_text(target));
  fs::make_folder(folder);
  auto copied = fs::copy_file(source, target);
  if (!copied) {
    // The reason is worked out only after the failure, by checking whether the source exists at
    // all.
    const std::string reason = stdfs::exists(source) ? "файл не скопирован" : "файл не найден";
    VLOG_WARN(office_tasks_logger(), "Ошибка копирования PDF {} → {}: {}", text::path_text(source), text::path_text(target),
              reason);
  }
  return copied;
}

}  // namespace

bool GoSaveExcelToWord::run_not_model() {
  VLOG_INFO(office_tasks_logger(), "{}", NAME);
  const DataPanel& panel = data_panel();
  const auto output_dir = save_folder(panel);
  const auto format = page_format_code(stored_text(panel, enum_name(KeyPanelFormatList::FORMAT)));
  const auto orientation = orientation_code(stored_text(panel, enum_name(KeyPanelFormatList::ORIENTATION)));
  const bool as_picture = switch_of(panel, KeyPanelSaveExcelToWord::PASTE_AS_PIC);
  const bool make_word = switch_of(panel, KeyPanelSaveExcelToWord::MAKE_WORD);
  const bool make_pdf = switch_of(panel, KeyPanelSaveExcelToWord::MAKE_PDF);
  for (const stdfs::path& workbook : listed_paths(panel)) {
    if (StoppableThread::check_stopped()) {
      VLOG_INFO(office_tasks_logger(), "Сохранение Excel в Word отменено пользователем");
      return false;
    }
    // The codes may be empty here, and so may the output folder; the switches decide whether Word,
    // PDF or both are made.
    excel_insert_in_word(workbook, {}, format, orientation, as_picture, make_pdf, make_word, std::nullopt,
                         output_dir);
  }
  return true;
}

bool GoSaveExcelToPDF::run_not_model() {
  VLOG_INFO(office_tasks_logger(), "{}", NAME);
  const DataPanel& panel = data_panel();
  const auto save_path = save_folder(panel);
  const bool merge = switch_of(panel, KeyPanelSaveExcelToPdf::MERGE_INTO_ONE);
  const bool auto_page_size = switch_of(panel, KeyPanelSaveExcelToPdf::AUTO_PAGE_SIZE);
  // Converting for a merge that cannot happen would delete every result and still report success.
  if (merge && !save_path) throw ValueError(std::string(MSG_MERGE_WITHOUT_SAVE_PATH));

  std::optional<fs::TemporaryFolder> merge_folder;
  // Declared outside the loop because the PDFs in this folder are needed until merge_pdfs has read
  // them; leaving the function on a stop or an error ends its life too.
  if (merge) merge_folder.emplace("velto_pdf_merge_", fs::TemporaryFolder::WholeNamePrefix{});
  std::vector<stdfs::path> merge_list;
  std::size_t number = 0;
  for (const stdfs::path& source : listed_paths(panel)) {
    if (StoppableThread::check_stopped()) {
      VLOG_INFO(office_tasks_logger(), "Сохранение Excel в PDF отменено пользователем");
      return false;
    }
    // Each input of a merge gets a folder of its own: a workbook and a document of one name would
    // otherwise give one PDF file, and the merge would hold one of them twice.
    const std::optional<stdfs::path> folder =
        merge ? std::optional(merge_folder->path() / std::to_string(++number)) : save_path;
    // Lower case makes "REPORT.XLSX" take the same branch as "report.xlsx".
    const std::string extension = text::ascii_lower(text::path_text(source.extension()));
    std::optional<stdfs::path> pdf;
    if (extension == ".xls" || extension == ".xlsm" || extension == ".xlsx") {
      pdf = workbook_pdf(source, folder, auto_page_size);
    } else if (extension == ".doc" || extension == ".docx") {
      pdf = document_pdf(source, folder);
    } else if (extension == ".pdf") {
      // A PDF needs no conversion. For a merge it is copied to its numbered folder and joins the
      // list; otherwise it goes to the save folder, and without one it stays where it is.
      if (merge)
        pdf = copied_pdf(source, *folder, "во временную папку");
      else if (save_path)
        copied_pdf(source, *save_path, "в папку назначения");
    } else {
      VLOG_INFO(office_tasks_logger(), "Пропуск файла с неподдерживаемым расширением при сохранении в PDF: {}",
                text::path_text(source));
    }
    // Only inputs that gave a PDF are listed, in panel order, which is the order handed to the
    // merge. If the second of three fails, the first and third remain, from folders "1" and "3".
    if (merge && pdf) merge_list.push_back(*pdf);
  }
  // With an empty list the merge is not attempted at all.
  if (merge && !merge_list.empty() && !merge_pdfs(merge_list, *save_path))
    VLOG_WARN(office_tasks_logger(), "Не удалось создать объединённый PDF файл");
  return true;
}

}  // namespace velto
