/*
 * Writes a table of controlled elements into a workbook, one sheet per situation type, or one
 * sheet in all for the combined normal scheme. save_table_to_excel picks the types, numbers and
 * names each sheet and wraps its rows as SheetWindows, whether they come from `data` or from the
 * stored table. write_sheet then streams the windows into the file, or joins them when the table
 * exceeds one sheet. Every window repeats the header rows, and its body_offset and sheet_rows
 * place it in the sheet.
 */
#include "domain/calc/tables_cd/excel/table_excel_export_mixin.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/data/excel_write.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/table/table_concat.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/config/work/path_manager_work.h"

namespace velto::tables_cd {
namespace {

const auto& table_excel_export_logger() {
  static const auto log = log::get("velto.domain.calc.tables_cd");
  return log;
}

// The description of a type without outer blanks and final points.
std::string table_excel_export_description(const std::string& type) {
  // Points and the blanks before them are removed in turn, so "Текст. ." gives "Текст";
  // build_caption adds one point of its own.
  std::string_view text = text::strip(type_srs_description(type));
  while (!text.empty() && text.back() == '.') text = text::rstrip(text.substr(0, text.size() - 1));
  return std::string(text);
}

}  // namespace

// The order here is the order of the sheets in a model's workbook. The normal scheme is not
// listed, which keeps is_nr() false for model tables.
const std::vector<std::string>& TableExcelExportMixin::TYPES_TO_WRITE() {
  static const std::vector<std::string> types{
      std::string(enum_value(TypeSRS::DISABLE).code), std::string(enum_value(TypeSRS::REPAIR).code),
      std::string(enum_value(TypeSRS::REPAIR_DISABLE).code), std::string(enum_value(TypeSRS::DOUBLE_REPAIR).code),
      std::string(enum_value(TypeSRS::DOUBLE_REPAIR_DISABLE).code)};
  return types;
}

// Only the first type is looked at, so the normal scheme must not be mixed with other types in one
// list.
bool TableExcelExportMixin::is_nr() const {
  return !current_all_type_srs.empty() && current_all_type_srs.front() == enum_value(TypeSRS::NORMAL_SCHEME).code;
}

// Cuts the sheet of one type out of `rows`, which are consumed. It serves whole tables, label-only
// tables and windows alike, so labels and values lose the same rows.
SheetPart TableExcelExportMixin::part_of_type(DataTable&& rows, const std::string& type) const {
  const bool drop_long_term = is_disable_like_type_srs(type) && !USER.calc.show_ddtn_for_disable_types;
  const std::vector<std::string> dropped = drop_long_term ? _permissible_parameter_names_to_drop() : std::vector<std::string>{};
  std::vector<bool> kept(rows.row_count());
  for (std::size_t r = 0; r < kept.size(); ++r) {
    const std::string first = label_text(rows, r, 0);
    // Header rows stay unless their parameter is among the dropped ones; body rows stay only when
    // their type matches.
    kept[r] = first == kHeaderMark ? std::find(dropped.begin(), dropped.end(), parameter_of(rows, r)) == dropped.end()
                                   : first == type;
  }
  SheetPart part;
  part.rows = take_kept_rows(std::move(rows), kept);
  // Header rows are counted after the dropped parameters are gone, but while the type level that
  // marks them is still in place.
  part.header_rows = leading_header_rows(part.rows);
  drop_level(part.rows, kLevelTypeSrs);
  return part;
}

// Joins the numbered pattern, the model name (not for the normal scheme), the type's description
// with one point, and the kind's own caption.
std::string TableExcelExportMixin::build_caption(const notes::AppendixBase& appendix, const std::string& number,
                                                 const std::string& type) const {
  std::string caption = appendix.name_tables.get_pattern().replace_num(number);
  if (!is_nr()) caption += " " + name_rm;
  caption += " " + table_excel_export_description(type) + ".";
  caption += " " + std::string(this->caption());
  return caption;
}

// One path serves all sheets of the table. With base number 4 and three types the number part ends
// in "4.1_3": the first sheet's number, then the count of types.
std::string TableExcelExportMixin::build_path(notes::AppendixBase& appendix, const std::vector<std::string>& types) const {
  auto& numbering = appendix.name_tables;
  std::string number = numbering.get_pattern().base_name_num_table() + std::to_string(base_num_table) + ".1";
  if (types.size() > 1) number += "_" + std::to_string(types.size());
  std::string end;
  // The model name loses outer blanks and points, so " М1. " gives "М1, " before the tag and the
  // types.
  if (!is_nr()) end = std::string(text::strip(text::strip(name_rm), ".")) + ", ";
  end += std::string(tag()) + ", " + text::join(types, "_");
  const std::string letter = appendix.get_letter();
  const std::string folder = letter.empty() ? "Приложение Таблицы" : "Приложение " + letter;
  return numbering.build_path_xl(PATHS_WORK.dir_result_date, number, end, letter, folder);
}

namespace {

// A held sheet given a window at a time: its header rows, then about `cells` cells of body rows.
SheetWindows table_excel_export_held(SheetPart whole) {
  // Shared, so that copies of the closure do not copy the sheet's rows.
  auto sheet = std::make_shared<SheetPart>(std::move(whole));
  SheetWindows windows;
  windows.labels = labels_only(sheet->rows.labels());
  windows.next = [sheet, offset = std::size_t{0}, started = false](std::size_t cells) mutable -> std::optional<SheetPart> {
    const std::size_t body = sheet->rows.row_count() - sheet->header_rows;
    // `started` lets a sheet without body rows still give one window, with its header rows; the
    // next call then ends the reading.
    if (started && offset >= body) return std::nullopt;
    started = true;
    // With 10 body rows, 4 columns and a budget of 16 cells the windows hold 4, 4 and 2 body rows.
    const std::size_t count = std::min(body - offset, std::max<std::size_t>(1, cells / std::max<std::size_t>(1, sheet->rows.column_count())));
    std::vector<std::size_t> positions(sheet->header_rows);
    for (std::size_t r = 0; r < positions.size(); ++r) positions[r] = r;
    for (std::size_t r = 0; r < count; ++r) positions.push_back(sheet->header_rows + offset + r);
    SheetPart window;
    window.rows = take_rows(sheet->rows, positions);
    window.header_rows = sheet->header_rows;
    window.longest_situation_name = sheet->longest_situation_name;
    window.body_offset = offset;
    // The row total of the whole sheet, not of this window, header rows included.
    window.sheet_rows = sheet->rows.row_count();
    offset += count;
    return window;
  };
  return windows;
}

}  // namespace

// Turns the stored rows of a type into sheet windows. The full labels go through the same
// part_of_type as each window, so both drop the same header rows and their positions agree.
SheetWindows TableExcelExportMixin::stored_windows(StoredRows stored, const std::string& type,
                                                   std::size_t longest_name) const {
  SheetWindows windows;
  windows.labels = part_of_type(std::move(stored.labels), type).rows;
  const std::size_t sheet_rows = windows.labels.row_count();
  windows.next = [this, next = std::move(stored.next), type, longest_name, sheet_rows,
                  offset = std::size_t{0}](std::size_t cells) mutable -> std::optional<SheetPart> {
    std::optional<DataTable> rows = next(cells);
    if (!rows) return std::nullopt;
    SheetPart window = part_of_type(std::move(*rows), type);
    window.longest_situation_name = longest_name;
    window.body_offset = offset;
    window.sheet_rows = sheet_rows;
    // Only body rows advance the offset, because each window brings its header rows again. With 3
    // header rows, a window of 2,503 rows moves it by 2,500.
    offset += window.rows.row_count() - window.header_rows;
    return window;
  };
  return windows;
}

void TableExcelExportMixin::save_table_to_excel(notes::AppendixBase& appendix) {
  if (!has_situations()) return;
  // The number is taken only once there is something to write, so an empty table leaves no gap in
  // the numbering.
  base_num_table = appendix.name_tables.next_num();
  std::vector<std::string> types = current_all_type_srs;
  // The order of current_all_type_srs is kept. The normal-scheme list is left as it is.
  if (!is_nr()) std::erase_if(types, [&](const std::string& type) { return !has_type(type); });
  const std::size_t longest_name = longest_situation_name();
  // A model table's sheets read their rows from the stored table a window at a time: a study's table
  // is never held whole. Without a stored table each sheet is cut from `data`.
  const bool by_type = !is_nr() && !types.empty() && loads_rows_by_type();
  // From here get_data_nr() returns nothing for this table, so the model's normal-scheme part must
  // be taken before saving.
  if (by_type) data.reset();
  path_xl.reset();
  for (std::size_t k = 0; k < types.size(); ++k) {
    const std::string& type = types[k];
    std::optional<SheetWindows> windows;
    if (is_nr()) {
      SheetPart part;
      part.rows = *data;
      part.header_rows = leading_header_rows(part.rows);
      part.longest_situation_name = longest_name;
      windows = table_excel_export_held(std::move(part));
    } else if (by_type) {
      std::optional<StoredRows> stored = rows_of_type(type);
      // A skipped type still uses up its place in the numbering: if the second of three is
      // skipped, the sheets are 4.1 and 4.3.
      if (!stored) continue;
      windows = stored_windows(std::move(*stored), type, longest_name);
    } else {
      SheetPart part = part_of_type(DataTable(*data), type);
      if (part.rows.row_count() == part.header_rows) continue;
      part.longest_situation_name = longest_name;
      windows = table_excel_export_held(std::move(part));
    }
    const std::string number = std::to_string(base_num_table) + "." + std::to_string(k + 1);
    // Built when the first sheet has rows and reused by the rest; path_xl stays empty when no
    // sheet is written.
    if (!path_xl) path_xl = text::to_path(build_path(appendix, types));
    name_table = build_caption(appendix, number, type);
    const std::string sheet_name =
        fs::safe_sheet_name(std::to_string(base_num_table) + "_" + std::to_string(k + 1) + " " + type);
    // The record for the appendix is filled before the sheet is written, so it exists even if the
    // writing fails.
    auto record = appendix.name_tables.get_now_table();
    record->path_xl = *path_xl;
    record->number = notes::Node(number);
    record->name = name_table;
    record->sheet_name = sheet_name;
    VLOG_INFO(table_excel_export_logger(), "Сохранение таблицы {} в книгу {}", name_table, text::path_text(*path_xl));
    // Saved after every sheet: a failure on a later sheet leaves the earlier ones in the workbook.
    try {
      write_sheet(*path_xl, std::move(*windows), sheet_name);
    } catch (const std::exception&) {
      // The original exception is passed along as the cause, while the message adds the table and
      // the workbook.
      throw Error("Ошибка при сохранении таблицы " + name_table + " в книгу " + text::path_text(*path_xl),
                  std::current_exception());
    }
  }
}

// The column keys are not written, because the table's own header rows serve as its heading. Row 1
// of the sheet is left free above them.
ExcelWriteOptions TableExcelExportMixin::sheet_options(const SheetPart& part) {
  ExcelWriteOptions options;
  options.index = true;
  options.header = false;
  options.float_format = "%.1f";
  options.startrow = 1;
  // With 3 header rows and 4 label levels this freezes 4 rows, the free one included, and 4
  // columns.
  options.freeze_panes = std::pair<std::uint32_t, std::uint32_t>(
      static_cast<std::uint32_t>(1 + part.header_rows), static_cast<std::uint32_t>(part.rows.labels().level_count()));
  return options;
}

void TableExcelExportMixin::write_sheet(const std::filesystem::path& path, SheetWindows windows, const std::string& sheet_name) {
  // The first window is read before the workbook is opened, so a table without windows leaves the
  // file untouched.
  std::optional<SheetPart> first = windows.next(window_cells_);
  if (!first) return;
  parameters_control.clear();
  // Filled from the header rows that survived part_of_type, in sheet order, and replaced for every
  // sheet.
  for (std::size_t r = 0; r < first->header_rows; ++r) parameters_control.push_back(parameter_of(first->rows, r));
  // The earlier sheets are copied from the file as they were stored.
  xlsx::Workbook book = WorkbookService::load_or_create(path);
  // The row count comes from the labels of the whole sheet; the first window supplies only the
  // columns and the layout.
  if (fits_on_one_sheet(windows.labels.row_count(), first->rows, sheet_options(*first))) {
    stream_sheet(book, std::move(windows), std::move(*first), sheet_name);
    // The rows are read from the work database while the file is written, under its lock each.
    WorkbookService::save_streamed(path, book);
    return;
  }
  // Beyond a sheet's limits: held whole and continued on further sheets.
  std::vector<DataTable> parts{std::move(first->rows)};
  while (auto window = windows.next(window_cells_)) {
    std::vector<std::size_t> body;
    // Later windows give only their body rows, since the first already brought the header rows to
    // the joined table.
    for (std::size_t r = window->header_rows; r < window->rows.row_count(); ++r) body.push_back(r);
    parts.push_back(take_rows(window->rows, body));
  }
  SheetPart whole = std::move(*first);
  whole.rows = concat_rows(parts);
  // The joined part starts at the first body row and is no longer a window of something larger.
  whole.body_offset = whole.sheet_rows = 0;
  _table_to_xl(book, whole, sheet_name);
  WorkbookService::save(path, book);
}

// Sets up the sheet and leaves a callback that writes one window per call and answers whether
// another follows. What depends on the whole sheet, such as frozen panes, label runs and merges,
// is handled outside the callback.
void TableExcelExportMixin::stream_sheet(xlsx::Workbook& book, SheetWindows windows, SheetPart first,
                                         const std::string& sheet_name) {
  const ExcelWriteOptions options = sheet_options(first);
  xlsx::Worksheet& ws = sheet_for_table(book, sheet_name);
  // The default sheet goes only after the table's sheet exists, so the book is not left without
  // sheets.
  if (book.has_sheet("Sheet")) book.remove_sheet("Sheet");
  const auto [frozen_rows, frozen_columns] = *options.freeze_panes;
  // The cell is the first one that scrolls: 4 frozen rows and 4 frozen columns give E5.
  ws.freeze_panes(xlsx::CellRef{frozen_rows + 1, frozen_columns + 1});
  format_columns(ws, first);
  // The label runs of the whole sheet: only their top cells keep their labels.
  const std::vector<xlsx::CellRangeRef> runs =
      label_merge_blocks(windows.labels.labels(), windows.labels.labels().level_count(), first.sheet_row(0), 1);
  auto caption_rows = std::make_shared<CaptionRows>();
  ws.stream_rows([this, next = std::move(windows.next), window = std::optional<SheetPart>(std::move(first)), options,
                  runs, caption_rows, cells = window_cells_](xlsx::Worksheet& sheet) mutable {
    if (!window) return false;
    SheetPart& part = *window;
    // Each window is a new SheetPart, so the shared caption state is attached again every time;
    // the closure's shared pointer keeps it alive.
    part.caption_rows = caption_rows.get();
    // The header rows go with the first window only.
    const std::size_t begin = part.first_window() ? 0 : part.header_rows;
    std::vector<std::size_t> positions;
    for (std::size_t r = begin; r < part.rows.row_count(); ++r) positions.push_back(r);
    if (!positions.empty()) {
      ExcelWriteOptions rows_options = options;
      // startrow counts the rows above the table, while sheet_row numbers them from 1, hence the
      // minus one.
      rows_options.startrow = part.sheet_row(begin) - 1;
      // A run of equal labels can cross a window's edge, so merging inside a window would split
      // it; the runs of the whole sheet are merged at the end instead.
      rows_options.merge_label_runs = false;
      rows_options.freeze_panes.reset();
      write_table_to_sheet(sheet, take_rows(part.rows, positions), rows_options);
      const std::uint32_t top = part.sheet_row(begin), bottom = part.sheet_row(part.rows.row_count() - 1);
      // For a run over rows 5 to 12, a window of rows 2 to 8 clears rows 6 to 8 and one of rows 9
      // to 20 clears 9 to 12, so only row 5 keeps its label.
      for (const xlsx::CellRangeRef& run : runs)
        for (std::uint32_t r = std::max(run.first.row + 1, top); r <= std::min(run.last.row, bottom); ++r)
          sheet.set_value(r, run.first.col, xlsx::CellValue{});
    }
    _format_worksheet(sheet, part);
    // This replaces the SheetPart that `part` refers to, so formatting has to be finished before
    // it.
    window = next(cells);
    return window.has_value();
  });
  for (const xlsx::CellRangeRef& run : runs) ws.merge(run);
}

// The path for a table held whole: the rows are written at once and the sheet is looked up by name
// for formatting, after the default sheet has been removed.
void TableExcelExportMixin::_table_to_xl(xlsx::Workbook& book, const SheetPart& part, const std::string& sheet_name) {
  write_table_into_workbook(book, sheet_name, part.rows, sheet_options(part));
  if (book.has_sheet("Sheet")) book.remove_sheet("Sheet");
  _format_worksheet(book.sheet(sheet_name), part);
}

}  // namespace velto::tables_cd
