#pragma once
// One worksheet with the formatting the result writers share: hiding a sheet, fitting column widths,
// writing a value with the default font, merging runs of equal values in a column, the default style
// (thin black borders, centred wrapped text, the default font) and a striped worksheet table over the
// used range. No formatting operation saves; the caller calls save() (or WorkbookService::save).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/cell_value.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto {

class SheetView {
 public:
  // What a view can be made from; the first form that applies is taken: a worksheet alone, a workbook
  // and a sheet name, a workbook file and a sheet name.
  struct Source {
    xlsx::Worksheet* worksheet = nullptr;
    xlsx::Workbook* workbook = nullptr;
    std::optional<std::filesystem::path> path_book;
    std::optional<std::string> sheet_name;
  };

  // ValueError "Ошибка открытия книги {path_book}: {exc}" when the file cannot be loaded,
  // "Ошибка открытия листа {sheet_name}: {exc}" when the sheet is missing, and "Необходимо передать
  // либо (path_book, sheet_name), либо (workbook, sheet_name), либо worksheet" without usable arguments.
  explicit SheetView(const Source& source);
  explicit SheetView(xlsx::Worksheet& worksheet);
  SheetView(xlsx::Workbook& workbook, std::string_view sheet_name);
  SheetView(const std::filesystem::path& path_book, std::string_view sheet_name);

  SheetView(SheetView&&) noexcept = default;
  SheetView& operator=(SheetView&&) noexcept = default;

  // Opens the sheet of a workbook file, lets `change` format it and saves the file, all under one hold
  // of the process-wide lock (errors as for the path constructor and save).
  static void edit(const std::filesystem::path& path_book, std::string_view sheet_name,
                   const std::function<void(SheetView&)>& change);
  // Hides one sheet of a workbook file (the user can show it again) and saves the file; any failure is an
  // Error "Ошибка скрытия листа {name_sheet} в файле {path_xl}" with the cause, the file unchanged.
  static void hide_sheet(const std::filesystem::path& path_xl, std::string_view name_sheet);

  xlsx::Worksheet& ws() { return *ws_; }
  xlsx::Workbook& wb() { return *wb_; }
  const std::optional<std::filesystem::path>& path_book() const { return path_book_; }
  const std::string& sheet_name() const { return sheet_name_; }

  // Saves to `path_book`, else to the file the view was opened from; ValueError "Невозможно сохранить:
  // путь к файлу не задан" with neither.
  void save(const std::optional<std::filesystem::path>& path_book = std::nullopt);

  // Each column's width becomes the length of its longest text + 2 (empty cells and cells covered by a
  // merged block left out); a column without text keeps its width.
  void adjust_column_width();
  // Writes the value into the cell ("B1") and gives it the default font.
  void insert_value_in_cell(std::string_view cell_ref, const xlsx::CellValue& value);
  // Merges every run of two or more vertically adjacent equal values (empty cells are equal) of the
  // 1-based column, from `start_row` down to the last used row.
  void marge_replay_value_in_column(std::uint32_t column, std::uint32_t start_row);
  // Borders and alignment from `min_row`, the default font on every used cell.
  void apply_style_default(std::uint32_t min_row = 1);
  void apply_borders(std::string_view border_style = "thin", std::uint32_t min_row = 1);
  void apply_alignment(std::uint32_t min_row = 1, bool wrap_text = true, bool align_center = true);
  void apply_font();
  // Every cell of the rectangle, row by row from left to right; a missing bound means the last used row
  // or column. Cells that hold nothing yet are created.
  std::vector<xlsx::CellRef> gen_cells(std::uint32_t min_row = 1, std::optional<std::uint32_t> max_row = std::nullopt,
                                       std::uint32_t min_col = 1, std::optional<std::uint32_t> max_col = std::nullopt);
  // A worksheet table "_" + sheet name from `point_start` to the end of the used range, style
  // "TableStyleMedium9", row and column stripes on; returns the table's name.
  std::string create_table(std::string_view point_start = "A1");

  // The table name create_table gives a sheet: "_" and the sheet name with blank / \ * ? : [ ] ! - as "_".
  static std::string table_name_for_sheet(std::string_view sheet_name);

 private:
  struct Loaded {};
  SheetView(Loaded, const std::filesystem::path& path_book, std::string_view sheet_name, bool lock_held);
  void open_sheet(xlsx::Workbook& workbook, std::string_view sheet_name);
  // The formats of a block changed by `change` (once per distinct format).
  void restyle(std::uint32_t min_row, const std::function<void(xlsx::Style&)>& change);

  std::unique_ptr<xlsx::Workbook> owned_;
  xlsx::Workbook* wb_ = nullptr;
  xlsx::Worksheet* ws_ = nullptr;
  std::optional<std::filesystem::path> path_book_;
  std::string sheet_name_;
  bool lock_held_ = false;  // inside edit(): save() must not take the lock again
};

}  // namespace velto
