// The drawings list workbook: page codes in B1 and B2, the list as a worksheet table from A5, and the
// RastrWin3 macro that reads it beside the workbook.

#include <filesystem>

#include "core/fs/safe_name.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "domain/drawings/drawings.h"
#include "infrastructure/config/process_config.h"
#include "infrastructure/config/paths.h"
#include "infrastructure/config/work/path_manager_work.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto::drawings {
namespace {

const auto& drawings_list_logger() {
  static const auto log = log::get("velto.domain.drawings.list");
  return log;
}

// Row of the column titles; the list itself starts one row below. The rows above hold the page
// codes, which the macro's users and write_header_block expect in B1 and B2.
constexpr std::uint32_t kTitleRow = 5;

// Puts labels in column A and the codes in column B as integers, not text. The styled range is
// A1:B3, so the empty third row gets the border and fill too.
void write_header_block(xlsx::Worksheet& sheet, PageCodes page) {
  sheet.set_value(1, 1, xlsx::CellValue(std::string("Формат листа (3 - А3, 4 - А4):")));
  sheet.set_value(1, 2, xlsx::CellValue(static_cast<std::int64_t>(page.format)));
  sheet.set_value(2, 1, xlsx::CellValue(std::string("Ориентация(0 - книжная, 1 - альбомная):")));
  sheet.set_value(2, 2, xlsx::CellValue(static_cast<std::int64_t>(page.orientation)));
  sheet.update_style(xlsx::CellRangeRef{{1, 1}, {3, 2}}, [](xlsx::Style& style) {
    style.alignment.horizontal = "left";
    style.border = xlsx::Border::all("thin", "000000");
    style.fill = xlsx::Fill::solid("00B1E76E");
  });
  sheet.set_column_width(1, 100);
  sheet.set_column_width(2, 100);
}

}  // namespace

std::filesystem::path Drawings::_get_name_file_excel(std::string_view range) {
  return PATHS_WORK.get_path_save_resalt("Перечень рисунков " + fs::safe_name_part(range) + ".xlsx");
}

void Drawings::df_draw_to_xl(const std::vector<ListRow>& rows, const std::filesystem::path& workbook, PageCodes page,
                             const ListTitles& titles) {
  // Returns before the workbook is opened, so an empty list neither creates a file nor clears the
  // sheet of an existing one.
  if (rows.empty()) return;
  xlsx::Workbook book = WorkbookService::load_or_create(workbook);
  const std::string sheet_name(CALC_DRAWING_XL_SHEET_NAME);
  // Replacing the sheet drops its old contents, so a shorter list leaves no rows of a longer one
  // behind.
  xlsx::Worksheet& sheet = book.has_sheet(sheet_name) ? book.replace_sheet(sheet_name) : book.add_sheet(sheet_name);
  write_header_block(sheet, page);
  const auto text_cell = [](const std::string& text) { return xlsx::CellValue(text); };
  std::uint32_t row_number = kTitleRow;
  // Writes at the shared row_number and then advances it: the titles land in row 5, the first
  // drawing in row 6, the second in row 7.
  const auto put_row = [&](const std::string& a, const std::string& b, const std::string& c) {
    sheet.set_value(row_number, 1, text_cell(a));
    sheet.set_value(row_number, 2, text_cell(b));
    sheet.set_value(row_number, 3, text_cell(c));
    ++row_number;
  };
  put_row(titles.file, titles.caption, titles.folder);
  for (const ListRow& row : rows) put_row(row.file, row.caption, row.folder);
  // The address must name the title row, so it has to change together with kTitleRow.
  SheetView(sheet).create_table("A5");
  // This is cell B6, the first one below the titles and to the right of the file column, so both
  // stay in view while scrolling.
  sheet.freeze_panes(xlsx::CellRef{kTitleRow + 1, 2});
  WorkbookService::save(workbook, book);
}

// Fills the template in memory and writes the result once, so a macro with unfilled placeholders
// is not left on disk. `found` stays empty both when the search finds nothing and when it throws,
// and the two cases share one error message.
void Drawings::add_macro(const std::filesystem::path& workbook) {
  std::optional<std::filesystem::path> found;
  try {
    found = PATHS.find_in_folder_help({kMacroTemplate});
  } catch (const std::exception&) {
    // a program folder without its help folder: the same as a missing template
  }
  if (!found) {
    VLOG_ERROR(drawings_list_logger(),
               "Ошибка копирования файла: {}. Файл можно взять в папке help c программой и настроить вручную.",
               kMacroTemplate);
    return;
  }
  // RastrWin3 reads its macros as cp1251: the template is taken byte for byte and the path written in
  // that encoding.
  std::string bytes = fs::read_file_bytes(*found);
  // With ErrorMode::replace, characters of the path that cp1251 lacks are substituted and do not
  // raise an error.
  const std::string path_bytes = text::encode_cp1251(text::path_text(workbook), text::ErrorMode::replace);
  const std::string sheet_bytes = text::encode_cp1251(CALC_DRAWING_XL_SHEET_NAME);
  // The placeholders are plain ASCII, which has the same bytes in cp1251, so they can be replaced
  // in the raw bytes without decoding the template.
  bytes = text::replace(bytes, "path_xl_file", path_bytes);
  bytes = text::replace(bytes, "xl_sheet_name", sheet_bytes);
  auto target = workbook;
  // Only the last extension changes: "Перечень рисунков Б.1.1-Б.1.7.xlsx" gives "Перечень рисунков
  // Б.1.1-Б.1.7.rbs". The macro carries the workbook path as it is now, so a workbook moved later
  // no longer matches it.
  target.replace_extension(".rbs");
  fs::write_file_atomically(target, bytes);
}

// The returned path is where the workbook belongs, not proof that it exists: for an empty frame
// df_draw_to_xl writes nothing.
std::filesystem::path Drawings::export_drawings_to_excel(const DrawingFrame& frame, const std::filesystem::path& folder,
                                                         std::string_view range, PageCodes page, bool with_macro) {
  const auto workbook = _get_name_file_excel(range);
  std::vector<ListRow> rows;
  // The list keeps the model file name as stored, because RastrWin3 opens that file; document_rows
  // is the one that turns it into a picture name.
  for (const DrawingRow& row : frame) rows.push_back({row.file, row.name_drawing, text::path_text(folder)});
  df_draw_to_xl(rows, workbook, page);
  if (with_macro) {
    add_macro(workbook);
    auto macro = workbook;
    macro.replace_extension(".rbs");
    // add_macro returns nothing and only logs a missing template, so the presence of the file
    // decides whether the message is written.
    if (std::filesystem::exists(macro)) VLOG_INFO(drawings_list_logger(), "Создан макрос: {}", text::path_text(macro));
  }
  return workbook;
}

}  // namespace velto::drawings
