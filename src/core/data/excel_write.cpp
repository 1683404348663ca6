/*
 * Lays data tables out as cells of a workbook and saves the result in one go. Control runs from
 * the gateway, which drops empty tables and opens or creates the workbook, to the step that picks
 * or continues sheets, and from there to the one that writes headings, labels and values into a
 * sheet. The size checks and the sheet writer share one idea of how many rows the headings take,
 * so the two must change together. Sheet rows and columns count from 1 here, table positions and
 * the corner in the options from 0.
 */
#include "core/data/excel_write.h"

#include <charconv>
#include <cmath>

#include "core/data/excel_limits.h"
#include "core/error/error.h"
#include "core/text/case.h"
#include "core/table/table_select.h"
#include "core/text/utf8.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto {

// The visitor is called with the alternative that the value holds, so the kind is decided by the
// stored value and not by its look: the text "12" stays text.
xlsx::CellValue to_cell_value(const Value& v) {
  struct Visitor {
    xlsx::CellValue operator()(std::monostate) const { return {}; }
    xlsx::CellValue operator()(bool b) const { return b; }
    xlsx::CellValue operator()(std::int64_t i) const { return i; }
    xlsx::CellValue operator()(double d) const { return d; }
    xlsx::CellValue operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

namespace {

// Titles and labels: bold in the font the body cells show (the workbook's own), thin borders, centred at
// the top. A font without a name is drawn in whatever the reader falls back to.
xlsx::StyleId heading_style(xlsx::Workbook& wb) {
  xlsx::Style style;
  style.font = wb.style(0).font;
  style.font.bold = true;
  style.border = xlsx::Border::all("thin", "000000");
  style.alignment.horizontal = "center";
  style.alignment.vertical = "top";
  return wb.add_style(style);
}

// The length is counted in characters and not in bytes, so a Cyrillic name of 31 letters passes
// although it takes 62 bytes in UTF-8.
void check_sheet_name_length(const std::string& name) {
  if (name.empty()) throw ValueError("Имя таблицы не задано.");
  const int max_len = EXCEL_LIMITS.max_len_sheet_name;
  if (text::utf8_length(name) > static_cast<std::size_t>(max_len))
    throw ValueError("Имя листа " + name + " превышает максимальную длину " + std::to_string(max_len) + ".");
}

// Calls merge(block(first, last)) for each run of two or more neighbours among 0..n-1 whose key tuples
// agree from the outermost part down to `level`. part_of(i, l) is part l of neighbour i.
template <class PartOf, class Block, class Merge>
void for_each_run(std::size_t n, std::size_t level, PartOf part_of, Block block, Merge merge) {
  // All parts down to the level are compared, so equal inner parts under different outer ones do
  // not join: (A, x) and (B, x) agree at level 1 but differ at level 0.
  auto same = [&](std::size_t a, std::size_t b) {
    for (std::size_t l = 0; l <= level; ++l)
      if (!(ColumnKey{part_of(a, l)} == ColumnKey{part_of(b, l)})) return false;
    return true;
  };
  // Every run is measured against its first member, and `end` is its last member, included. For
  // the keys A, A, B the first pass merges 0..1, the second starts at 2 and finds no neighbour;
  // with n = 0 nothing is called.
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start;
    while (end + 1 < n && same(start, end + 1)) ++end;
    if (end > start) merge(block(static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)));
    start = end + 1;
  }
}

// The heading runs are merged in the sheet at once, while the label runs are collected as blocks
// by label_merge_blocks, which needs no sheet.
template <class PartOf, class Block>
void merge_runs(xlsx::Worksheet& ws, std::size_t n, std::size_t level, PartOf part_of, Block block) {
  for_each_run(n, level, part_of, block, [&](const xlsx::CellRangeRef& run) { ws.merge(run); });
}

// Runs of equal heading parts in one title row.
void merge_heading_runs(xlsx::Worksheet& ws, const DataTable& table, std::size_t level, std::uint32_t row,
                        std::uint32_t first_col) {
  // Neighbours are columns here, so a block spans cells of one row: columns 0 and 1 with first_col
  // 3 give sheet columns 3 to 4.
  merge_runs(
      ws, table.column_count(), level, [&](std::size_t c, std::size_t l) { return table.key(c)[l]; },
      [&](std::uint32_t a, std::uint32_t b) { return xlsx::CellRangeRef{{row, first_col + a}, {row, first_col + b}}; });
}

}  // namespace

// Blocks come out level by level, outermost first. For the labels (A, x), (A, y), (B, y) with
// first_row 2 and first_col 1 the only block is rows 2 to 3 of column 1.
std::vector<xlsx::CellRangeRef> label_merge_blocks(const RowLabels& labels, std::size_t label_columns,
                                                   std::uint32_t first_row, std::uint32_t first_col) {
  std::vector<xlsx::CellRangeRef> blocks;
  // Written as l + 1 < label_columns because label_columns - 1 would wrap around at zero; with no
  // label column or just one the result is empty.
  for (std::size_t l = 0; l + 1 < label_columns; ++l) {
    const auto col = first_col + static_cast<std::uint32_t>(l);
    for_each_run(
        labels.size(), l, [&](std::size_t r, std::size_t level) { return labels.label(r, level); },
        [&](std::uint32_t a, std::uint32_t b) { return xlsx::CellRangeRef{{first_row + a, col}, {first_row + b, col}}; },
        [&](const xlsx::CellRangeRef& run) { blocks.push_back(run); });
  }
  return blocks;
}

// The number is printed with the conversion and the text is parsed again, so the result is the
// double nearest to the printed text: "%.3g" of 1234.5 prints 1.23e+03 and gives 1230. Flags and
// width are accepted but have no influence, since they would change only the look of the text.
double apply_float_format(const std::string& format, double value) {
  // One conversion of a real: %[flags][width][.precision](f|F|e|E|g|G), nothing else.
  std::size_t i = 0;
  // The declared return type lets the checks below write `return fail()`, although the call always
  // throws.
  auto fail = [&]() -> double { throw ValueError("Неверный формат чисел: " + format); };
  if (format.size() < 2 || format[0] != '%') return fail();
  ++i;
  while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
  // As in printf, a format without a point has precision 6, and a point without digits ("%.f") has
  // precision 0.
  int precision = 6;
  if (i < format.size() && format[i] == '.') {
    ++i;
    precision = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') precision = precision * 10 + (format[i++] - '0');
  }
  // The conversion letter has to be the last character: "%.2" ends too early and "%.2f%" goes on
  // too long, so both are refused.
  if (i + 1 != format.size() || precision > 100) return fail();
  std::chars_format kind;
  switch (format[i]) {
    case 'f': case 'F': kind = std::chars_format::fixed; break;
    case 'e': case 'E': kind = std::chars_format::scientific; break;
    // Precision 0 counts as 1 for the general form, as printf treats it.
    case 'g': case 'G': kind = std::chars_format::general; precision = std::max(precision, 1); break;
    default: return fail();
  }
  // Comes after the checks, so a bad format is refused even when the value is NaN or infinite.
  if (!std::isfinite(value)) return value;
  // Large enough for the longest text possible: the greatest double in fixed form has 309 digits
  // before the point, and with the sign, the point and 100 decimals that makes 411 characters.
  char buffer[512];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, kind, precision);
  if (ec != std::errc{}) return value;
  // from_chars leaves its target alone on failure, so the start value is what comes back when
  // rounding passes the range of a double: "%.0e" of the greatest double prints 2e+308, which
  // cannot be read back.
  double out = value;
  std::from_chars(buffer, end, out);
  return out;
}

// Works downwards with `row`: the heading block first, then one sheet row per table row, and only
// then the merging of labels and the frozen panes. With `index` off the label column count is
// zero, which switches off every label step below.
void write_table_to_sheet(xlsx::Worksheet& ws, const DataTable& table, const ExcelWriteOptions& options) {
  const std::uint32_t first_row = options.startrow + 1;
  const std::uint32_t first_col = options.startcol + 1;
  const RowLabels& labels = table.labels();
  const auto label_columns = static_cast<std::uint32_t>(options.index ? labels.level_count() : 0);
  // With the corner at 0, 0 and two label levels the labels take columns 1 and 2 and the data
  // starts in column 3.
  const std::uint32_t data_col = first_col + label_columns;
  const std::size_t levels = table.heading_levels();
  const xlsx::StyleId heading = heading_style(ws.workbook());
  auto put = [&](std::uint32_t r, std::uint32_t c, const xlsx::CellValue& v, xlsx::StyleId style) {
    ws.set_value(r, c, v);
    if (style) ws.set_style_id({r, c}, style);
  };
  // A level without a name still gets the heading style on an empty cell, so the row of names
  // looks unbroken.
  auto put_label_names = [&](std::uint32_t r) {
    for (std::uint32_t l = 0; l < label_columns; ++l) {
      const auto& name = labels.level_name(l);
      put(r, first_col + l, name.empty() ? xlsx::CellValue{} : xlsx::CellValue{name}, heading);
    }
  };

  std::uint32_t row = first_row;
  if (options.header) {
    if (levels == 1) {
      // With one heading level the label names share the row of the titles. When no level has a
      // name, the cells above the labels are left untouched, without value or style.
      bool named = false;
      for (const auto& n : labels.level_names()) named = named || !n.empty();
      if (named) put_label_names(row);
      for (std::size_t j = 0; j < table.column_count(); ++j)
        put(row, data_col + static_cast<std::uint32_t>(j), to_cell_value(table.key(j)[0]), heading);
      ++row;
    } else {
      // Each heading level takes a row of its own, and its name goes into the last label column,
      // directly left of the titles.
      for (std::size_t level = 0; level < levels; ++level) {
        const auto r = row + static_cast<std::uint32_t>(level);
        if (label_columns > 0) {
          const auto& name = table.heading_level_names().at(level);
          if (!name.empty()) put(r, data_col - 1, name, heading);
        }
        for (std::size_t j = 0; j < table.column_count(); ++j)
          put(r, data_col + static_cast<std::uint32_t>(j), to_cell_value(table.key(j)[level]), heading);
        // The innermost level is not merged, so each column keeps a title cell of its own.
        if (level + 1 < levels) merge_heading_runs(ws, table, level, r, data_col);
      }
      row += static_cast<std::uint32_t>(levels);
      // Label names get a separate row below the titles here, even if all of them are empty. Two
      // heading levels with labels fill rows 1 to 3 from the top corner, and the data starts in
      // row 4.
      if (label_columns > 0) put_label_names(row++);
    }
  }

  const std::uint32_t data_row = row;
  const bool format_reals = options.float_format.has_value();
  for (std::size_t r = 0; r < table.row_count(); ++r) {
    const auto sheet_row = data_row + static_cast<std::uint32_t>(r);
    // A missing label is still written as an empty cell with the heading style, unlike a missing
    // data value, whose cell is skipped below.
    for (std::uint32_t l = 0; l < label_columns; ++l) put(sheet_row, first_col + l, to_cell_value(labels.label(r, l)), heading);
    for (std::size_t j = 0; j < table.column_count(); ++j) {
      const Column& column = table.column(j);
      const auto c = data_col + static_cast<std::uint32_t>(j);
      if (column.is_null(r)) continue;
      switch (column.type()) {
        case ColumnType::Int: ws.set_value(sheet_row, c, column.int_at(r)); break;
        case ColumnType::Float: {
          const double v = column.float_at(r);
          ws.set_value(sheet_row, c, format_reals ? apply_float_format(*options.float_format, v) : v);
          break;
        }
        case ColumnType::Bool: ws.set_value(sheet_row, c, column.bool_at(r)); break;
        // Such a column can hold values of mixed kinds, so the kind is looked up per value: a real
        // among them is formatted like those of a real column, the others keep their kind.
        case ColumnType::Text: {
          const Value& v = column.object_at(r);
          if (const auto* d = std::get_if<double>(&v); d && format_reals)
            ws.set_value(sheet_row, c, apply_float_format(*options.float_format, *d));
          else
            ws.set_value(sheet_row, c, to_cell_value(v));
          break;
        }
      }
    }
  }
  // Counted from data_row, so the heading rows never become part of a label block.
  if (options.merge_label_runs)
    for (const auto& block : label_merge_blocks(labels, label_columns, data_row, first_col)) ws.merge(block);

  // The pair counts rows and columns from the edge of the sheet, not from the table's corner; the
  // cell handed on is the first one that scrolls, so (1, 1) becomes B2.
  if (options.freeze_panes) {
    const auto [rows, cols] = *options.freeze_panes;
    ws.freeze_panes(xlsx::CellRef{rows + 1, cols + 1});
  }
}

namespace {

// Declared ahead because functions outside this unnamed namespace use them before their
// definitions further down.
bool has_sheet_folded(const xlsx::Workbook& workbook, const std::string& name);
std::size_t heading_rows(const DataTable& table, const ExcelWriteOptions& options);

void write_one_sheet(xlsx::Workbook& workbook, const std::string& name, const DataTable& table,
                     const ExcelWriteOptions& options) {
  write_table_to_sheet(sheet_for_table(workbook, name), table, options);
}

}  // namespace

// Excel takes names that differ only in case for the same sheet, so the search compares folded
// names: a table "data" takes the place of a sheet "Data".
xlsx::Worksheet& sheet_for_table(xlsx::Workbook& workbook, const std::string& name) {
  check_sheet_name_length(name);
  // Holds the workbook's own spelling, which replace_sheet needs to find the sheet; it is a copy,
  // so it does not depend on the workbook's list of names.
  std::optional<std::string> existing;
  const std::string folded = text::casefold(name);
  for (const auto& sheet : workbook.sheet_names())
    if (text::casefold(sheet) == folded) existing = sheet;
  xlsx::Worksheet* ws = nullptr;
  if (existing) {
    // The sheet is replaced under its old spelling first and then renamed, which keeps its place
    // and leaves it with the spelling asked for.
    ws = &workbook.replace_sheet(*existing);
    if (*existing != name) workbook.rename_sheet(*existing, name);
  } else {
    ws = &workbook.add_sheet(name);
  }
  return *ws;
}

// Row labels use up columns and headings use up rows. With one heading row at the top corner,
// kMaxRows - 1 data rows fit and kMaxRows do not.
bool fits_on_one_sheet(std::size_t row_count, const DataTable& columns, const ExcelWriteOptions& options) {
  const std::size_t label_columns = options.index ? columns.labels().level_count() : 0;
  const std::size_t top = options.startrow + heading_rows(columns, options);
  const std::size_t left = options.startcol + label_columns;
  // The corner is tested before the subtractions, which are unsigned and would wrap to a huge room
  // if it lay beyond the sheet.
  return top < xlsx::kMaxRows && left < xlsx::kMaxColumns && row_count <= xlsx::kMaxRows - top &&
         columns.column_count() <= xlsx::kMaxColumns - left;
}

bool fits_on_one_sheet(const DataTable& table, const ExcelWriteOptions& options) {
  return fits_on_one_sheet(table.row_count(), table, options);
}

namespace {

bool has_sheet_folded(const xlsx::Workbook& workbook, const std::string& name) {
  const std::string folded = text::casefold(name);
  for (const auto& sheet : workbook.sheet_names())
    if (text::casefold(sheet) == folded) return true;
  return false;
}

// Must give the number of rows by which write_table_to_sheet moves down before the data: one for a
// single level, else one per level plus one for the label names if there are labels.
std::size_t heading_rows(const DataTable& table, const ExcelWriteOptions& options) {
  if (!options.header) return 0;
  const bool labelled = options.index && table.labels().level_count() > 0;
  if (table.heading_levels() == 1) return 1;
  return table.heading_levels() + (labelled ? 1 : 0);
}

// Columns [first, last) with the table's row labels and heading names.
DataTable column_slice(const DataTable& table, std::size_t first, std::size_t last) {
  // from_columns receives only keys and columns, so the labels and the names of the heading levels
  // have to be set on the slice separately.
  std::vector<std::pair<ColumnKey, Column>> columns;
  for (std::size_t c = first; c < last; ++c) columns.emplace_back(table.key(c), table.column(c));
  DataTable part = DataTable::from_columns(std::move(columns));
  part.set_labels(table.labels());
  part.set_heading_level_names(table.heading_level_names());
  return part;
}

}  // namespace

// The suffix for part 2 has 16 characters, which leaves 15 of 31 for the name: a name of 20
// characters is cut to 15, and to 12 with shorter_by 3.
std::string continued_sheet_name(const std::string& name, std::size_t part, std::size_t shorter_by) {
  const std::string suffix = " (продолжение " + std::to_string(part) + ")";
  const std::size_t room = static_cast<std::size_t>(EXCEL_LIMITS.max_len_sheet_name) - text::utf8_length(suffix);
  const std::size_t kept = std::min(text::utf8_length(name), room);
  // At least one character of the name is kept, however large shorter_by gets.
  return text::utf8_substr(name, 0, kept > shorter_by ? kept - shorter_by : 1) + suffix;
}

std::vector<std::string> write_table_into_workbook(xlsx::Workbook& workbook, const std::string& name,
                                                   const DataTable& table, const ExcelWriteOptions& options) {
  // Checked before the workbook is touched, so a refused name leaves it unchanged.
  check_sheet_name_length(name);
  const std::size_t label_columns = options.index ? table.labels().level_count() : 0;
  const std::size_t top = options.startrow + heading_rows(table, options);
  const std::size_t left = options.startcol + label_columns;
  if (top >= xlsx::kMaxRows || left >= xlsx::kMaxColumns)
    throw ValueError("Таблица листа " + name + " не помещается на лист Excel");
  // Cannot wrap or be zero after the check above, so both loops below move forward on each pass.
  const std::size_t rows_per_sheet = xlsx::kMaxRows - top;
  const std::size_t columns_per_sheet = xlsx::kMaxColumns - left;
  if (fits_on_one_sheet(table, options)) {
    write_one_sheet(workbook, name, table, options);
    return {name};
  }
  // Too large for one sheet: continued on further sheets, each with the headings and the row labels.
  std::vector<std::string> names;
  // Goes through the column blocks outside and the row blocks inside: two of each give the plain
  // name for the first rows of the first block, part 2 for its remaining rows, and parts 3 and 4
  // for the second block. The minimum of 1 lets a table without columns still write its row
  // labels.
  for (std::size_t first_column = 0; first_column < std::max<std::size_t>(table.column_count(), 1);
       first_column += columns_per_sheet) {
    const std::size_t last_column = std::min(table.column_count(), first_column + columns_per_sheet);
    // Filled only when the columns overflow; otherwise the table itself is used without copying
    // its columns. It is declared outside the condition because `columns` may refer to it
    // throughout the row loop.
    DataTable slice;
    if (table.column_count() > columns_per_sheet) slice = column_slice(table, first_column, last_column);
    const DataTable& columns = table.column_count() > columns_per_sheet ? slice : table;
    for (std::size_t first_row = 0; first_row < std::max<std::size_t>(table.row_count(), 1); first_row += rows_per_sheet) {
      const std::size_t last_row = std::min(table.row_count(), first_row + rows_per_sheet);
      std::vector<std::size_t> positions(last_row - first_row);
      for (std::size_t r = 0; r < positions.size(); ++r) positions[r] = first_row + r;
      std::string sheet = name;
      // A shortened name may meet another table's sheet: that one is never replaced.
      for (std::size_t shorter_by = 0; !names.empty(); ++shorter_by) {
        // Not reached for the first sheet, which keeps the plain name. Each further try drops one
        // more character of the name.
        sheet = continued_sheet_name(name, names.size() + 1, shorter_by);
        // The tries end at the name's length, since the name is then down to one character and the
        // candidates no longer change.
        if (!has_sheet_folded(workbook, sheet) || shorter_by >= text::utf8_length(name)) break;
      }
      // The same options serve each part, so the corner and the headings repeat, and label runs
      // are merged only within the rows of that part.
      write_one_sheet(workbook, sheet, take_rows(columns, positions), options);
      names.push_back(sheet);
    }
  }
  return names;
}

void ExcelDatasetGateway::write_tables(const SheetTables& dict_df, const ExcelWriteOptions& options) const {
  // Filtered before any file is opened, so a call with nothing to write neither creates nor
  // rewrites a file.
  SheetTables kept;
  for (const auto& entry : dict_df)
    if (entry.second && !entry.second->empty()) kept.push_back(entry);
  if (kept.empty()) return;

  auto workbook = std::filesystem::exists(path_excel) ? xlsx::Workbook::open(path_excel) : xlsx::Workbook::create();
  for (const auto& [name, table] : kept) {
    // Only a refused name saves the earlier tables. Any other failure, such as a bad number
    // format, leaves this function before a save, and the file on disk stays as it was.
    try {
      check_sheet_name_length(name);
    } catch (const ValueError&) {
      // What was written before the refused name is kept.
      if (workbook.sheet_count() > 0) workbook.save(path_excel);
      throw;
    }
    write_table_into_workbook(workbook, name, *table, options);
  }
  workbook.save(path_excel);
}

void df_in_excel(const SheetTables& dict_df, const fs::PathArg& path_excel, const ExcelWriteOptions& options) {
  ExcelDatasetGateway(path_excel).write_tables(dict_df, options);
}

}  // namespace velto
