// The Word export without Microsoft Office: the document writer builds the document, the sheets going in
// as Word tables (pictures of ranges need Excel), and LibreOffice prints the PDF.

#include "core/docx/document.h"
#include "core/error/error.h"
#include "core/fs/temporary_folder.h"
#include "core/log/log.h"
#include "core/office/export/libreoffice.h"
#include "core/office/export/sheet_docx_table.h"
#include "core/office/export/used_range.h"
#include "core/office/export/word_export_plan.h"
#include "core/text/path_text.h"
#include "core/xlsx/formatted_text.h"
#include "core/xlsx/workbook.h"
#include "infrastructure/office/excel_to_word.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::detail {
namespace {

auto excel_to_word_docx_logger() {
  static auto log = log::get("velto.infrastructure.office.excel_to_word");
  return log;
}

// The paragraph keeps the Heading 5 style, so the title counts as a heading, while the run
// formatting overrides its look with 12 pt black text in the default font.
void add_title(docx::Document& document, const std::string& title) {
  docx::Paragraph paragraph = document.add_paragraph();
  paragraph.set_style("Heading 5");
  docx::Run run = paragraph.add_run(title);
  run.format().set_size(12);
  run.format().set_color("000000");
  run.format().set_font(OFFICE_CONSTANTS.other.font_name_default);
}

// The layout the sheet's own page set-up names (A3/A4, portrait/landscape) where the request leaves it
// open; what neither names is estimated from the sheet's size.
std::pair<std::optional<int>, std::optional<int>> requested_or_sheet_layout(const WordExportRequest& request,
                                                                             const xlsx::Worksheet& sheet) {
  const auto& codes = OFFICE_CONSTANTS.format;
  const xlsx::PageSetup setup = sheet.page_setup();
  std::optional<int> format = request.format, orientation = request.orientation;
  // An already set value is never replaced, so a requested format 3 stays 3 on a sheet with paper
  // size 9. Without a request, 9 gives A4 and 8 gives A3; another paper size leaves the format
  // open for resolve_sheet_layout.
  if (!format && setup.paper_size == 9) format = codes.format_a4;
  if (!format && setup.paper_size == 8) format = codes.format_a3;
  if (!orientation && setup.orientation == xlsx::PageOrientation::landscape) orientation = codes.orientation_album;
  if (!orientation && setup.orientation == xlsx::PageOrientation::portrait) orientation = codes.orientation_book;
  return {format, orientation};
}

void build_document(docx::Document& document, xlsx::Workbook& workbook, const WordExportRequest& request) {
  // If the request leaves this open, the first sheet with cells decides it and the answer holds
  // for the rest.
  std::optional<bool> title_rule = request.name_table_in_1_row;
  // Marks the first sheet actually written, not index 0: a leading chart sheet is skipped, and
  // testing the index would then put a page break before any content and leave the page size
  // unset.
  bool first = true;
  for (std::size_t i = 0; i < workbook.sheet_count(); ++i) {
    xlsx::Worksheet* sheet = nullptr;
    try {
      sheet = &workbook.sheet(i);
    } catch (const TypeError&) {
      continue;  // a chart sheet has no cells to copy
    }
    // What a reader sees of the sheet: formatted but empty edges (an empty column A) make no table column.
    const std::optional<xlsx::CellRangeRef> shown = shown_values_range(*sheet, used_range(*sheet));
    // A sheet with nothing to show is treated as the single cell A1, so the layout and title
    // checks have a range to work on. block below stays empty in that case, so the sheet gets a
    // page but no table.
    const xlsx::CellRangeRef used = shown.value_or(xlsx::CellRangeRef{{1, 1}, {1, 1}});
    const auto [asked_format, asked_orientation] = requested_or_sheet_layout(request, *sheet);
    // The picture flag is fixed to false because this route inserts tables whatever
    // paste_as_picture says.
    const auto [format, orientation] = resolve_sheet_layout(asked_format, asked_orientation,
                                                            static_cast<int>(used.columns()),
                                                            static_cast<int>(used.rows()), /*pic=*/false);
    // c counts from 1 within the shown range, not from column A: for a range starting at B3, c = 1
    // reads B3 and c = 2 reads C3.
    const auto cell_of_first_row = [&](std::uint32_t c) { return sheet->value(used.first.row, used.first.col + c - 1); };
    if (!title_rule) title_rule = first_row_is_title(cell_of_first_row, used.columns());

    std::optional<xlsx::CellRangeRef> block = shown;
    std::optional<std::string> title;
    // The title row leaves the table even if its corner cell is empty. For B3:E10 the title comes
    // from B3 and the table becomes B4:E10; a range of one row leaves no table at all, only the
    // title.
    if (*title_rule && block) {
      const xlsx::CellRef corner = used.first;
      // The cell's number format is applied, so a number or date used as a title reads as
      // formatted text and not as a raw value.
      if (const auto value = sheet->value(corner.row, corner.col); !xlsx::is_empty(value))
        title = xlsx::formatted_text(value, sheet->style(corner).number_format);
      if (block->rows() > 1)
        ++block->first.row;
      else
        block.reset();
    }
    // The page size belongs to the section, and page breaks stay within it, so the first sheet's
    // layout serves the whole document.
    if (first) {
      const PageSizeCm page = word_page_size(format, orientation);
      document.last_section().set_page_size(docx::Length::cm(page.width), docx::Length::cm(page.height));
      first = false;
    } else {
      document.add_page_break();
    }
    if (title) add_title(document, *title);
    if (block) append_sheet_table(document, *sheet, *block);
  }
}

void save_outputs(const docx::Document& document, const WordExportRequest& request) {
  const std::filesystem::path base = word_export_base(request.path_xl, request.new_name, request.output_dir);
  // Needed even when no .docx is wanted, since its file name also names the temporary copy.
  std::filesystem::path docx_path = base;
  docx_path += ".docx";
  if (request.save_docx) {
    VLOG_INFO(excel_to_word_docx_logger(), "Сохранение {}", text::path_text(docx_path));
    document.save(docx_path);
  }
  if (request.save_pdf) {
    std::filesystem::path pdf_path = base;
    pdf_path += ".pdf";
    VLOG_INFO(excel_to_word_docx_logger(), "Сохранение {}", text::path_text(pdf_path));
    // LibreOffice converts from a file on disk. The .docx just saved serves as the source if there
    // is one; otherwise a copy is written into this folder, which has to outlive the conversion.
    fs::TemporaryFolder work("word");
    std::filesystem::path source = docx_path;
    if (!request.save_docx) {
      source = work.path() / docx_path.filename();
      document.save(source);
    }
    libreoffice_to_pdf(source, pdf_path);
  }
}

}  // namespace

void copy_workbook_into_word_docx(const WordExportRequest& request) {
  std::optional<xlsx::Workbook> workbook;
  try {
    workbook.emplace(xlsx::Workbook::open(request.path_xl));
  } catch (const std::exception& e) {
    VLOG_ERROR(excel_to_word_docx_logger(), "Ошибка открытия книги {}: {}", text::path_text(request.path_xl), e.what());
    report_unreadable_workbook(request.path_xl, e);
    return;
  }
  // Only a warning, and the export goes on. paste_as_picture defaults to true in
  // excel_insert_in_word, so callers that leave it out get this message too.
  if (request.paste_as_picture) {
    VLOG_INFO(excel_to_word_docx_logger(), "Рисунки диапазонов доступны только с Excel: листы вставляются таблицами Word");
    CalcMessagesCollector::add(CATEGORY_WARNING, kWordExportMessagesSource,
                               "Таблицы вставлены в Word таблицами, а не рисунками: рисунки диапазонов "
                               "создаёт только Microsoft Excel, а он в этой системе недоступен.");
  }
  // Saving starts once all sheets are in, so a failure while building leaves no output file. A
  // failure in the PDF step can leave the .docx already saved.
  try {
    docx::Document document;
    build_document(document, *workbook, request);
    save_outputs(document, request);
  } catch (const std::exception& e) {
    report_word_export_failure(request.path_xl, e);
  }
}

#ifndef _WIN32
// The COM file defines this function under _WIN32 and this line defines it elsewhere, so each
// platform links exactly one.
void copy_workbook_into_word(const WordExportRequest& request) { copy_workbook_into_word_docx(request); }
#endif

}  // namespace velto::detail
