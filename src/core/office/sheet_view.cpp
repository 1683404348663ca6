/*
 * Binds a view to one worksheet and formats it in place through the worksheet's own calls. Each
 * way of construction ends with the sheet, its workbook and its name set; a view made from a path
 * also owns the workbook it loaded, while the other forms borrow the caller's, which must outlive
 * the view. The formatting methods change the workbook in memory, and save() writes it out. The
 * static edit() joins loading, change and saving under one hold of the process lock, and
 * hide_sheet() is built on it.
 */
#include "core/office/sheet_view.h"

#include <algorithm>
#include <unordered_map>

#include "core/concurrency/process_lock.h"
#include "core/error/error.h"
#include "core/office/office_constants.h"
#include "core/office/workbook_service.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto {
namespace {

xlsx::Font default_font() {
  xlsx::Font font;
  font.name = std::string(OFFICE_CONSTANTS.other.font_name_default);
  return font;
}

// Equality of cell values as the merge of equal runs sees it: numbers by value, whatever their kind.
bool same_value(const xlsx::CellValue& a, const xlsx::CellValue& b) {
  // Gives integers, reals and flags one numeric form, so 1, 1.0 and true are equal; other kinds
  // give nothing.
  auto number = [](const xlsx::CellValue& v) -> std::optional<double> {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* flag = std::get_if<bool>(&v)) return *flag ? 1.0 : 0.0;
    return std::nullopt;
  };
  const auto na = number(a), nb = number(b);
  if (na && nb) return *na == *nb;
  // Reached when at least one side is not a number, so the number 1 and the text "1" stay
  // different.
  return a == b;
}

}  // namespace

SheetView::SheetView(const Source& source) {
  if (source.worksheet) {
    ws_ = source.worksheet;
    wb_ = &ws_->workbook();
    sheet_name_ = ws_->name();
  } else if (source.workbook && source.sheet_name) {
    open_sheet(*source.workbook, *source.sheet_name);
  } else if (source.path_book && source.sheet_name) {
    *this = SheetView(Loaded{}, *source.path_book, *source.sheet_name, false);
  } else {
    throw ValueError("Необходимо передать либо (path_book, sheet_name), либо (workbook, sheet_name), либо worksheet");
  }
}

SheetView::SheetView(xlsx::Worksheet& worksheet) : SheetView(Source{.worksheet = &worksheet}) {}

SheetView::SheetView(xlsx::Workbook& workbook, std::string_view sheet_name) { open_sheet(workbook, sheet_name); }

SheetView::SheetView(const std::filesystem::path& path_book, std::string_view sheet_name)
    : SheetView(Loaded{}, path_book, sheet_name, false) {}

// The path constructors meet here; the empty Loaded tag keeps this overload apart from the public
// ones. With lock_held the caller already has the process lock, so the loader that does not take
// it is used.
SheetView::SheetView(Loaded, const std::filesystem::path& path_book, std::string_view sheet_name, bool lock_held)
    : lock_held_(lock_held) {
  try {
    // The workbook lives on the heap, so moving the view leaves its address, and with it wb_ and
    // ws_, valid.
    owned_ = std::make_unique<xlsx::Workbook>(lock_held ? detail::load_workbook_unlocked(path_book, false)
                                                        : WorkbookService::load(path_book));
  } catch (const std::exception& e) {
    rethrow_as(ValueError("Ошибка открытия книги " + text::path_text(path_book) + ": " + e.what()));
  }
  // Remembered so that save() without an argument writes back to the same file.
  path_book_ = path_book;
  open_sheet(*owned_, sheet_name);
}

void SheetView::open_sheet(xlsx::Workbook& workbook, std::string_view sheet_name) {
  wb_ = &workbook;
  sheet_name_ = std::string(sheet_name);
  try {
    ws_ = &workbook.sheet(sheet_name);
  } catch (const std::exception& e) {
    rethrow_as(ValueError("Ошибка открытия листа " + std::string(sheet_name) + ": " + e.what()));
  }
}

void SheetView::edit(const std::filesystem::path& path_book, std::string_view sheet_name,
                     const std::function<void(SheetView&)>& change) {
  // The lock spans all three steps, so no other holder can write the file between the load and the
  // save. An exception from `change` leaves before save() and the file stays as it was.
  with_process_lock([&] {
    // The last argument marks the lock as held: both this load and view.save() then go past the
    // locking versions.
    SheetView view(Loaded{}, path_book, sheet_name, true);
    change(view);
    view.save();
  });
}

void SheetView::hide_sheet(const std::filesystem::path& path_xl, std::string_view name_sheet) {
  try {
    edit(path_xl, name_sheet, [](SheetView& view) { view.wb().set_sheet_state(view.sheet_name(), xlsx::SheetState::hidden); });
  } catch (...) {
    rethrow_as(Error("Ошибка скрытия листа " + std::string(name_sheet) + " в файле " + text::path_text(path_xl)));
  }
}

void SheetView::save(const std::optional<std::filesystem::path>& path_book) {
  // A path passed in wins over the remembered one; a view of a borrowed workbook or worksheet has
  // none to fall back on.
  const auto target = path_book ? path_book : path_book_;
  if (!target) throw ValueError("Невозможно сохранить: путь к файлу не задан");
  if (lock_held_) detail::save_workbook_unlocked(*target, *wb_);
  else WorkbookService::save(*target, *wb_);
}

void SheetView::adjust_column_width() {
  std::unordered_map<std::uint32_t, std::size_t> longest;
  ws_->for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& value) {
    // The text of a merged block belongs to its first cell; the covered ones show nothing and must
    // not widen their columns.
    if (xlsx::is_empty(value) || ws_->is_merge_covered(cell)) return;
    // Measured by utf8_length and not by size(), as a Cyrillic letter takes two bytes in UTF-8.
    const std::size_t length = text::utf8_length(xlsx::to_display_text(value));
    auto& best = longest[cell.col];
    best = std::max(best, length);
  });
  const std::uint32_t last = ws_->max_col();
  for (std::uint32_t col = 1; col <= last; ++col) {
    const auto it = longest.find(col);
    // A longest text of 10 gives a width of 12.
    if (it != longest.end() && it->second > 0) ws_->set_column_width(col, static_cast<double>(it->second + 2));
  }
}

void SheetView::insert_value_in_cell(std::string_view cell_ref, const xlsx::CellValue& value) {
  const auto cell = xlsx::CellRef::parse(cell_ref);
  ws_->set_value(cell, value);
  // The style is read back and only its font replaced, so the number format, borders and alignment
  // of the cell stay.
  xlsx::Style style = ws_->style(cell);
  style.font = default_font();
  ws_->set_style(cell, style);
}

void SheetView::marge_replay_value_in_column(std::uint32_t column, std::uint32_t start_row) {
  const std::uint32_t last = ws_->max_row();
  // With fewer than two rows from start_row on there is nothing to merge; this also covers an
  // empty sheet.
  if (start_row < 1 || start_row >= last) return;
  // Values A, A, B, B, B in rows 2 to 6 give two merges, rows 2 to 3 and rows 4 to 6. A run is
  // closed when the first different value is met, and a run of one row is left alone.
  std::uint32_t run_start = start_row;
  xlsx::CellValue previous = ws_->value(start_row, column);
  auto close_run = [&](std::uint32_t run_end) {
    if (run_end > run_start) ws_->merge({{run_start, column}, {run_end, column}});
  };
  for (std::uint32_t row = start_row + 1; row <= last; ++row) {
    xlsx::CellValue current = ws_->value(row, column);
    if (!same_value(current, previous)) {
      close_run(row - 1);
      run_start = row;
      // The comparison uses this copy, not the cell, so merging the rows above cannot affect it.
      previous = std::move(current);
    }
  }
  // No differing value follows the last run, so it is closed here.
  close_run(last);
}

void SheetView::restyle(std::uint32_t min_row, const std::function<void(xlsx::Style&)>& change) {
  const std::uint32_t rows = ws_->max_row(), cols = ws_->max_col();
  // A min_row of 0 counts as 1. If the used range ends above min_row, nothing is touched, which
  // also avoids a range with its corners reversed.
  if (rows < std::max<std::uint32_t>(min_row, 1) || cols == 0) return;
  ws_->update_style({{std::max<std::uint32_t>(min_row, 1), 1}, {rows, cols}}, change);
}

void SheetView::apply_style_default(std::uint32_t min_row) {
  apply_borders("thin", min_row);
  apply_alignment(min_row);
  // Takes no min_row: the rows above it get the font too, though not the borders and alignment.
  apply_font();
}

void SheetView::apply_borders(std::string_view border_style, std::uint32_t min_row) {
  const auto border = xlsx::Border::all(border_style, "000000");
  restyle(min_row, [&](xlsx::Style& s) { s.border = border; });
}

void SheetView::apply_alignment(std::uint32_t min_row, bool wrap_text, bool align_center) {
  // Replaces the alignment as a whole, so settings other than these three return to their
  // defaults.
  xlsx::Alignment alignment;
  alignment.horizontal = align_center ? "center" : "left";
  alignment.vertical = align_center ? "center" : "top";
  alignment.wrap_text = wrap_text;
  restyle(min_row, [&](xlsx::Style& s) { s.alignment = alignment; });
}

void SheetView::apply_font() {
  const auto font = default_font();
  restyle(1, [&](xlsx::Style& s) { s.font = font; });
}

std::vector<xlsx::CellRef> SheetView::gen_cells(std::uint32_t min_row, std::optional<std::uint32_t> max_row,
                                                std::uint32_t min_col, std::optional<std::uint32_t> max_col) {
  // Both bounds are fixed before the loop, so cells created in it cannot extend the walk.
  const std::uint32_t last_row = max_row.value_or(ws_->max_row());
  const std::uint32_t last_col = max_col.value_or(ws_->max_col());
  std::vector<xlsx::CellRef> cells;
  for (std::uint32_t r = min_row; r <= last_row; ++r) {
    for (std::uint32_t c = min_col; c <= last_col; ++c) {
      const xlsx::CellRef cell{r, c};
      // Giving the cell style 0 is what creates it; an existing cell is skipped, as this would
      // reset its format.
      if (!ws_->has_cell(cell)) ws_->set_style_id(cell, 0);
      cells.push_back(cell);
    }
  }
  return cells;
}

std::string SheetView::table_name_for_sheet(std::string_view sheet_name) {
  std::string name = "_";
  // Works on bytes: the replaced characters are all ASCII, so the bytes of a Cyrillic letter pass
  // through unchanged. "Лист 1/2" becomes "_Лист_1_2".
  for (char c : sheet_name) {
    switch (c) {
      case ' ': case '/': case '\\': case '*': case '?': case ':': case '[': case ']': case '!': case '-':
        name += '_';
        break;
      default: name += c;
    }
  }
  return name;
}

std::string SheetView::create_table(std::string_view point_start) {
  const auto first = xlsx::CellRef::parse(point_start);
  const xlsx::CellRef last{ws_->max_row(), ws_->max_col()};
  // A start below or right of the used range leaves no cells: "A5" on a sheet of three rows ends
  // here.
  if (last.row < first.row || last.col < first.col)
    throw ValueError("Нет данных для таблицы начиная с ячейки " + std::string(point_start));
  xlsx::TableSpec spec;
  spec.name = table_name_for_sheet(sheet_name_);
  spec.range = {first, last};
  spec.style_name = "TableStyleMedium9";
  spec.show_first_column = false;
  spec.show_last_column = false;
  spec.show_row_stripes = true;
  spec.show_column_stripes = true;
  return ws_->add_table(spec);
}

}  // namespace velto
