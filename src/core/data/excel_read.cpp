/*
 * Loads one worksheet into a dense table whose column keys come from row 1. `read_excel_sheet`
 * opens the workbook under the process lock and hands the sheet to `sheet_to_table`, which walks
 * the cells twice: first for the titles and the last row with a value, then to fill the chosen
 * columns. `FrameFromExcel` uses the same path with missing-value recognition off, and its
 * `Sheets` iterator reads a sheet only when it is dereferenced.
 */
#include "core/data/excel_read.h"

#include <algorithm>
#include <set>

#include "core/concurrency/process_lock.h"
#include "core/error/error.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto {
namespace {

// Most cells (rows × columns) of a data table read from a sheet; as many as one sheet may hold.
constexpr std::uint64_t kMaxTableCells = xlsx::ReadLimits{}.max_cells_per_sheet;

// The texts that mean "missing" when missing values are recognised.
const std::set<std::string, std::less<>>& missing_markers() {
  // Matched whole and by exact case: "NULL" and "null" are listed, "Null" is not and stays text.
  static const std::set<std::string, std::less<>> markers = {
      "",     "#N/A", "#N/A N/A", "#NA", "-1.#IND", "-1.#QNAN", "-NaN", "-nan", "1.#IND", "1.#QNAN",
      "<NA>", "N/A",  "NA",       "NULL", "NaN",   "None",     "n/a",  "nan",  "null"};
  return markers;
}

Value to_value(const xlsx::CellValue& cell, bool keep_default_na) {
  struct Visitor {
    bool keep_default_na;
    // A blank cell is a missing value when these are recognised, and otherwise an empty string.
    Value operator()(std::monostate) const { return keep_default_na ? Value{} : Value{std::string()}; }
    Value operator()(bool b) const { return b; }
    Value operator()(std::int64_t i) const { return i; }
    Value operator()(double d) const { return d; }
    Value operator()(const std::string& s) const {
      if (keep_default_na && missing_markers().count(s)) return {};
      return s;
    }
    // Dates enter the table as text.
    Value operator()(const xlsx::DateTime& d) const { return d.to_string(); }
  };
  return std::visit(Visitor{keep_default_na}, cell);
}

// 0-based positions of column letters: "A:C,E" gives 0, 1, 2, 4.
std::vector<std::size_t> positions_of_letters(std::string_view spec) {
  std::vector<std::size_t> out;
  for (auto piece : text::split(spec, ",")) {
    const auto part = text::strip(piece);
    const auto colon = part.find(':');
    const auto first = xlsx::parse_column_letters(text::strip(part.substr(0, colon)));
    const auto last = colon == std::string_view::npos ? first : xlsx::parse_column_letters(text::strip(part.substr(colon + 1)));
    // A reversed range such as "C:A" is refused like unreadable letters.
    if (!first || !last || *last < *first) throw ValueError("Неверный диапазон столбцов: " + std::string(spec));
    // Parsed column numbers start at 1, positions at 0.
    for (auto c = *first; c <= *last; ++c) out.push_back(c - 1);
  }
  return out;
}

// Column titles: empty ones named by position, repeats numbered.
std::vector<ColumnKey> column_keys(const std::vector<Value>& titles) {
  std::vector<ColumnKey> keys;
  std::set<std::string> seen;
  for (std::size_t c = 0; c < titles.size(); ++c) {
    Value title = titles[c];
    // An untitled third column becomes "Unnamed: 2".
    if (is_empty(title) || (is_text(title) && std::get<std::string>(title).empty()))
      title = "Unnamed: " + std::to_string(c);
    const std::string text = as_text(title);
    // Three titles "A" become "A", "A.1" and "A.2". The search goes on until the name is free, so
    // a name already taken by an earlier column is passed over.
    if (seen.count(text)) {
      int n = 1;
      while (seen.count(text + "." + std::to_string(n))) ++n;
      title = text + "." + std::to_string(n);
    }
    seen.insert(as_text(title));
    keys.push_back(ColumnKey{title});
  }
  return keys;
}

// 0-based positions of the columns `usecols` picks, in sheet order.
std::vector<std::size_t> chosen_columns(const UseCols& usecols, const std::vector<ColumnKey>& keys) {
  const std::size_t columns = keys.size();
  std::vector<std::size_t> chosen;
  if (std::holds_alternative<std::monostate>(usecols)) {
    for (std::size_t c = 0; c < columns; ++c) chosen.push_back(c);
  } else if (const auto* letters = std::get_if<std::string>(&usecols)) {
    // Letters beyond the sheet's last column are skipped, so a wide range fits a narrow sheet; an
    // explicit position out of range raises an error instead.
    for (const auto c : positions_of_letters(*letters))
      if (c < columns) chosen.push_back(c);
  } else if (const auto* positions = std::get_if<std::vector<std::size_t>>(&usecols)) {
    for (const auto c : *positions) {
      if (c >= columns) throw ValueError("В листе нет столбца с номером " + std::to_string(c));
      chosen.push_back(c);
    }
  } else {
    for (const auto& name : std::get<std::vector<std::string>>(usecols)) {
      // Names are compared with the finished keys, so "A.1" picks the second column titled "A".
      const auto it = std::find_if(keys.begin(), keys.end(), [&](const ColumnKey& k) { return k.text() == name; });
      if (it == keys.end()) throw ValueError("В листе нет столбца \"" + name + "\"");
      chosen.push_back(static_cast<std::size_t>(it - keys.begin()));
    }
    // Names may be asked for in any order; the table follows the sheet.
    std::sort(chosen.begin(), chosen.end());
  }
  return chosen;
}

DataTable sheet_to_table(const xlsx::Worksheet& ws, bool keep_default_na, const UseCols& usecols) {
  const std::uint32_t columns = ws.max_col();
  // Rows under the title row down to the last one that holds a value (trailing rows of formats only
  // are no data).
  std::uint32_t last_row = 1;
  std::vector<Value> titles(columns);
  ws.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& v) {
    if (!xlsx::is_empty(v)) last_row = std::max(last_row, cell.row);
    // Titles always go through missing-value recognition, whatever the caller chose for the data:
    // a title "N/A" counts as empty and gets a name by position.
    if (cell.row == 1) titles[cell.col - 1] = to_value(v, true);
  });
  // `last_row` starts at 1, so a sheet with nothing under its titles gives 0 rows and the
  // subtraction cannot wrap.
  const std::size_t rows = last_row - 1;
  const std::vector<ColumnKey> keys = column_keys(titles);
  const std::vector<std::size_t> chosen = chosen_columns(usecols, keys);

  // The table is dense: a sheet holding two far-apart cells would make it as large as the sheet.
  const std::uint64_t table_cells = static_cast<std::uint64_t>(rows) * chosen.size();
  // Tested before any column is reserved, so an oversized table fails with a clear error and not
  // by exhausting memory.
  if (table_cells > kMaxTableCells)
    throw ValueError("Лист " + ws.name() + " слишком велик для таблицы данных: " + std::to_string(rows) +
                     " строк × " + std::to_string(chosen.size()) + " столбцов");

  // Columns are filled row by row; cells the sheet does not hold are blanks.
  const Value blank = keep_default_na ? Value{} : Value{std::string()};
  // Maps a sheet column to its place in the table; the value `chosen.size()`, one past the last
  // slot, marks a column that was not picked.
  std::vector<std::size_t> slot_of_column(columns, chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) slot_of_column[chosen[i]] = i;
  std::vector<Column> cells(chosen.size());
  for (auto& column : cells) column.reserve(rows);
  auto fill_to = [&](Column& column, std::size_t size) {
    while (column.size() < size) column.push_back(blank);
  };
  ws.for_each_cell([&](xlsx::CellRef cell, const xlsx::CellValue& v) {
    if (cell.row == 1 || cell.row > last_row) return;
    const std::size_t slot = slot_of_column[cell.col - 1];
    if (slot == chosen.size()) return;
    Column& column = cells[slot];
    // Row 2 is index 0, so a cell in row 5 belongs at index 3, and blanks first fill the gap below
    // that index. This relies on the cells of a column arriving from top to bottom.
    fill_to(column, cell.row - 2);
    column.push_back(to_value(v, keep_default_na));
  });
  // Columns that end early are filled up, so that all have the same length.
  for (auto& column : cells) fill_to(column, rows);

  std::vector<std::pair<ColumnKey, Column>> table_columns;
  for (std::size_t i = 0; i < chosen.size(); ++i) table_columns.emplace_back(keys[chosen[i]], std::move(cells[i]));
  // With no columns to carry the length, the row count is kept through the labels.
  if (table_columns.empty()) return DataTable(RowLabels::range(rows));
  return DataTable::from_columns(std::move(table_columns));
}

}  // namespace

DataTable read_excel_sheet(const fs::PathArg& path_xl, const std::string& sheet_name, bool keep_default_na,
                           const UseCols& usecols) {
  // The lock covers opening and conversion alike. It is not re-entrant, so this must not be called
  // from work already running under it.
  return with_process_lock([&] {
    try {
      auto workbook = xlsx::Workbook::open(path_xl.path(), {.data_only = true});
      return sheet_to_table(workbook.sheet(sheet_name), keep_default_na, usecols);
    } catch (...) {
      // Failures in opening, finding the sheet or converting all leave through here, with the file
      // named.
      rethrow_as(Error("Ошибка загрузки файла " + path_xl.text()));
    }
  });
}

DataTable FrameFromExcel::read_sheet(const fs::PathArg& path_xl, const std::string& sheet_name, const UseCols& usecols) {
  // False keeps texts such as "NA" as they are and turns blank cells into empty strings.
  return read_excel_sheet(path_xl, sheet_name, false, usecols);
}

FrameFromExcel::Sheets FrameFromExcel::read_sheets(const fs::PathArg& path_xl, std::vector<std::string> sheet_names,
                                                   const UseCols& usecols) {
  // No sheet is read here; only the path, names and column choice are handed over.
  return Sheets(path_xl.path(), std::move(sheet_names), usecols);
}

const FrameFromExcel::Sheets::iterator::value_type& FrameFromExcel::Sheets::iterator::operator*() const {
  // The first dereference at a position reads the sheet, and later ones reuse the stored result,
  // so the workbook is not opened again. Past the last name, `at` throws std::out_of_range.
  if (!current_) {
    const auto& name = owner_->names_.at(position_);
    current_.emplace(name, FrameFromExcel::read_sheet(owner_->path_, name, owner_->usecols_));
  }
  return *current_;
}

FrameFromExcel::Sheets::iterator& FrameFromExcel::Sheets::iterator::operator++() {
  ++position_;
  // Frees the table before the next one is read. References obtained from `operator*` end here.
  current_.reset();
  return *this;
}

}  // namespace velto
