// The Word export by Excel and Word over COM (Windows): each used range goes through the clipboard as a
// picture or as formatted text.
#ifdef _WIN32

#include <chrono>
#include <thread>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/office/com/automation_values.h"
#include "core/office/com/com_application_factory.h"
#include "core/office/com/com_registration.h"
#include "core/office/export/excel_export_runner.h"
#include "core/office/export/word_export_plan.h"
#include "core/office/export/word_pdf_com.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "infrastructure/office/excel_to_word.h"

namespace velto::detail {
namespace {

// Uses the same logger name as the route without Office, so both appear in the log as one source.
auto excel_to_word_com_logger() {
  static auto log = log::get("velto.infrastructure.office.excel_to_word");
  return log;
}

constexpr std::int64_t kWordStory = 6;           // wdStory: the end of the document
constexpr std::int64_t kWordPageBreak = 7;       // wdPageBreak
constexpr std::int64_t kPasteAsPicture = 13;     // wdChartPicture: paste and format as a picture
constexpr std::int64_t kPasteRtf = 1;            // wdPasteRTF
constexpr std::int64_t kAutoFitWindow = 2;       // wdAutoFitWindow
constexpr std::int64_t kBlack = 1;               // wdBlack
constexpr std::int64_t kWordDocumentFormat = 16; // wdFormatDocumentDefault

// Sizes the page of the whole document. Orientation goes first because Word swaps width and height
// when it changes, which would upset dimensions set earlier.
void set_up_page(AutomationObject& document, int format, int orientation) {
  const PageSizeCm page = word_page_size(format, orientation);
  // Used as points per centimetre: word_page_size gives centimetres and Word takes points.
  const double points_per_cm = OFFICE_CONSTANTS.format.coefficient_mm_in_word;
  auto setup = document.get_object("PageSetup");
  setup->put("Orientation", std::int64_t{orientation});
  setup->put("PageWidth", page.width * points_per_cm);
  setup->put("PageHeight", page.height * points_per_cm);
}

// Adds one sheet at the Word selection: measure the used range, settle the title rule, start the
// page, type the title if there is one, then paste. title_rule is both input and output: if the
// request left it open, the first sheet fills it and later sheets reuse that answer. number counts
// from 1.
void copy_sheet(AutomationObject& word, AutomationObject& document, AutomationObject& sheet, std::size_t number,
                std::optional<bool>& title_rule, const WordExportRequest& request) {
  auto used = sheet.get_object("UsedRange");
  const auto columns = as_integer(used->get_object("Columns")->get("Count"), "UsedRange.Columns.Count");
  const auto rows = as_integer(used->get_object("Rows")->get("Count"), "UsedRange.Rows.Count");
  // Worked out for each sheet, but only the result for sheet number 1 is applied, by set_up_page
  // below.
  const auto [format, orientation] = resolve_sheet_layout(request.format, request.orientation, static_cast<int>(columns),
                                                          static_cast<int>(rows), request.paste_as_picture);
  if (!title_rule)
    title_rule = first_row_is_title(
        [&](std::uint32_t c) -> xlsx::CellValue {
          const AutomationValue v = call_object(sheet, "Cells", {std::int64_t{1}, std::int64_t{c}})->get("Value");
          // Text, floating, integer and boolean values carry over as they are; a value of another
          // kind, such as an empty cell, becomes an empty CellValue.
          if (const auto* s = std::get_if<std::string>(&v)) return *s;
          if (const auto* d = std::get_if<double>(&v)) return *d;
          if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
          if (const auto* b = std::get_if<bool>(&v)) return *b;
          return {};
        },
        static_cast<std::uint32_t>(columns));

  // Excel reports an absolute address, so the dollar signs are stripped before parsing: $A$1:$D$20
  // becomes A1:D20.
  auto block = xlsx::CellRangeRef::parse(text::replace(as_text(used->get("Address")), "$", ""));
  std::optional<std::string> title;
  // The block is narrowed even when A1 is empty; title then stays unset and no heading is typed.
  if (*title_rule) {
    const std::string a1 = as_text(call_object(sheet, "Range", {std::string("A1")})->get("Value"));
    if (!a1.empty()) title = a1;
    block = block_below_title(block);
  }

  auto selection = word.get_object("Selection");
  // The page is set up once, before any content. Later sheets only get a page break, so they share
  // the size and orientation of the first.
  if (number == 1)
    set_up_page(document, format, orientation);
  else
    selection->call("InsertBreak", {kWordPageBreak});
  // The style comes before the font settings so that they override its size, colour and typeface;
  // applied afterwards, the style could replace them.
  selection->put("Style", std::string("Заголовок 5"));
  auto font = selection->get_object("Font");
  font->put("Size", std::int64_t{12});
  font->put("ColorIndex", kBlack);
  font->put("Name", std::string(OFFICE_CONSTANTS.other.font_name_default));
  if (title) {
    selection->call("TypeText", {*title});
    // Ends the heading paragraph, so the pasted range starts in a paragraph of its own.
    selection->call("TypeParagraph");
  }

  // The range travels through the system clipboard, so nothing else may copy between this call and
  // the paste below. The half-second pause gives the clipboard time to take the data.
  call_object(sheet, "Range", {block.to_string()})->call("Copy");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  if (request.paste_as_picture) {
    selection->call("PasteAndFormat", {kPasteAsPicture});
  } else {
    // Arguments go by position: icon index, link, placement, display as icon, data type. The blank
    // values hold the places of the first and third so that kPasteRtf lands on the data type.
    selection->call("PasteSpecial", {AutomationValue{}, false, AutomationValue{}, false, kPasteRtf});
    auto tables = document.get_object("Tables");
    // Word collections count from 1, so the item at Count is the last table, which is the one just
    // pasted because content is added at the end of the document. With three tables this takes
    // Item(3).
    auto table = call_object(*tables, "Item", {as_integer(tables->get("Count"), "Tables.Count")});
    table->call("AutoFitBehavior", {kAutoFitWindow});
    table->get_object("Range")->get_object("Font")->put("Name", std::string(OFFICE_CONSTANTS.other.font_name_default));
  }
}

// The base path is computed once, so the .docx and the .pdf share the same name and time stamp.
void save_outputs(AutomationObject& document, const WordExportRequest& request) {
  const std::filesystem::path base = word_export_base(request.path_xl, request.new_name, request.output_dir);
  if (request.save_docx) {
    std::filesystem::path docx_path = base;
    // Appending keeps dots in the name: a base of report.v2 gives report.v2.docx, where
    // replace_extension would give report.docx.
    docx_path += ".docx";
    VLOG_INFO(excel_to_word_com_logger(), "Сохранение {}", text::path_text(docx_path));
    // Word runs as a separate process with its own current folder, so a relative path has to be
    // made absolute here.
    document.call("SaveAs2", {text::path_text(std::filesystem::absolute(docx_path)), kWordDocumentFormat});
  }
  if (request.save_pdf) {
    std::filesystem::path pdf_path = base;
    pdf_path += ".pdf";
    VLOG_INFO(excel_to_word_com_logger(), "Сохранение {}", text::path_text(pdf_path));
    export_document_as_pdf(document, pdf_path, /*create_bookmarks=*/false);
  }
}
// Both programs registered on this machine: without them the export goes the way of other systems.
bool excel_to_word_office_registered() {
  // Looked up once and kept for the life of the process: installing or removing Office while the
  // program runs has no effect until a restart.
  static const bool registered =
      com_application_registered("Excel.Application") && com_application_registered("Word.Application");
  return registered;
}

}  // namespace

void copy_workbook_into_word(const WordExportRequest& request) {
  if (!excel_to_word_office_registered()) {
    VLOG_INFO(excel_to_word_com_logger(), "Excel или Word не установлен: документ Word формируется без Office");
    copy_workbook_into_word_docx(request);
    return;
  }
  // An optional lets the opening of the workbook have its own try block while the runner lives on
  // to the end of the function.
  std::optional<ExcelExportRunner> runner;
  try {
    runner.emplace(request.path_xl);
  } catch (const ValueError& e) {
    report_unreadable_workbook(request.path_xl, e);  // the runner has logged it
    return;
  }
  // Word is entered only after the workbook has opened, so an unreadable workbook returns without
  // it.
  auto context = ComApplicationFactory::context("Word.Application");
  AutomationObject& word = context.enter();
  auto document = call_object(*word.get_object("Documents"), "Add");
  try {
    word.get_object("Selection")->call("EndKey", {kWordStory});
    std::optional<bool> title_rule = request.name_table_in_1_row;
    std::size_t number = 0;
    // The increment comes before the call, so the first sheet gets number 1, the value copy_sheet
    // tests for page set-up.
    for (const auto& sheet : runner->iter_sheets()) copy_sheet(word, *document, *sheet, ++number, title_rule, request);
    word.put("ScreenUpdating", true);
    save_outputs(*document, request);
  } catch (const std::exception& e) {
    report_word_export_failure(request.path_xl, e);
  }
  // Reached both after saving and after a reported failure. Passing false discards unsaved
  // changes, and an exception from Close is swallowed because the outcome has already been
  // settled.
  try {
    document->call("Close", {false});
  } catch (...) {
  }
}

}  // namespace velto::detail

#endif
