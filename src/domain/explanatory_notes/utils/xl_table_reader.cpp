/*
 * Turns the visible sheets of a workbook into pairs of caption and table item.
 * read_xl_visible_tables walks the sheets in order and passes each to read_sheet, which drops
 * hidden columns, separates header from data and renumbers the merged blocks to match. Row 1
 * supplies the caption, so row indices in the item count from sheet row 2. Sheets without a usable
 * table are skipped, while a read error discards the whole result.
 */
#include "domain/explanatory_notes/utils/xl_table_reader.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"

namespace velto::notes {
namespace {

auto xl_table_reader_logger() { return log::get("velto.domain.explanatory_notes.utils.xl_table_reader"); }

// A header text that is really data: a column number such as "1" or "2,5".
bool reads_as_number(const std::string& value) {
  // "2,5" becomes "2.5" and "1 000" becomes "1000" before parsing, so a decimal comma and plain or
  // no-break spaces do not hide a number.
  std::string cleaned = text::replace(value, ",", ".");
  cleaned = text::replace(cleaned, " ", "");
  cleaned = text::replace(cleaned, "\u00A0", "");
  return text::try_parse_double(cleaned).has_value();
}

// The second header row of a two-row header holds column numbers or nothing: it is data.
bool is_numbering_row(const std::vector<std::string>& row) {
  // One numeric cell is enough: a row of "", "A" and "3" counts as numbering, while "A" and "B" do
  // not. A row with nothing but blanks counts too.
  bool all_blank = true;
  for (const std::string& value : row) {
    if (text::strip(value).empty()) continue;
    all_blank = false;
    if (reads_as_number(value)) return true;
  }
  return all_blank;
}

Node text_row(const std::vector<std::string>& values) {
  Node row = Node::list();
  for (const std::string& value : values) row.push_back(value);
  return row;
}

std::optional<std::pair<std::string, Node>> read_sheet(xlsx::Worksheet& sheet, int header_rows_count) {
  const std::uint32_t max_row = sheet.max_row();
  const std::uint32_t max_col = sheet.max_col();
  // A sheet with only the caption row has no table to give.
  if (max_row < 2 || max_col == 0) return std::nullopt;

  std::vector<std::uint32_t> visible;  // 1-based sheet columns shown
  for (std::uint32_t c = 1; c <= max_col; ++c)
    if (!sheet.column_hidden(c)) visible.push_back(c);

  // The caption is the first non-blank cell of row 1. Hidden columns are searched as well, so
  // hiding the column that holds it does not lose it.
  std::string caption;
  for (std::uint32_t c = 1; c <= max_col && caption.empty(); ++c)
    caption = std::string(text::strip(xlsx::to_display_text(sheet.value(1, c))));
  if (visible.empty()) return std::nullopt;

  std::vector<std::vector<std::string>> rows;
  for (std::uint32_t r = 1; r <= max_row; ++r) {
    std::vector<std::string> row;
    for (std::uint32_t c : visible) row.push_back(xlsx::to_display_text(sheet.value(r, c)));
    rows.push_back(std::move(row));
  }

  // rows[0] is the caption row, so the header begins at index 1. With two header rows and ten
  // sheet rows header_end is 3, and data starts at rows[3], which is sheet row 4. A shorter sheet
  // stops at its own end.
  std::size_t header_end = std::min<std::size_t>(rows.size(), 1 + static_cast<std::size_t>(std::max(0, header_rows_count)));
  // When sheet row 3 turns out to be numbering, it becomes the first data row and only row 2 stays
  // as header.
  if (header_rows_count == 2 && header_end == 3 && is_numbering_row(rows[2])) header_end = 2;
  Node header_rows = Node::list();
  for (std::size_t r = 1; r < header_end; ++r) header_rows.push_back(text_row(rows[r]));
  Node data = Node::list();
  for (std::size_t r = header_end; r < rows.size(); ++r) data.push_back(text_row(rows[r]));

  // Merged blocks over the visible columns, rows counted from row 2.
  auto visible_index = [&](std::uint32_t col) -> std::optional<std::int64_t> {
    const auto it = std::find(visible.begin(), visible.end(), col);
    if (it == visible.end()) return std::nullopt;
    return static_cast<std::int64_t>(it - visible.begin());
  };
  Node merges = Node::list();
  for (const xlsx::CellRangeRef& block : sheet.merged_ranges()) {
    // Blocks that touch the caption row are left out, as that row is not part of the item.
    if (block.first.row <= 1) continue;
    const auto first_col = visible_index(block.first.col);
    if (!first_col) continue;
    // The right edge moves left past hidden columns and stops at the first column, known to be
    // visible, so the index read below exists. With columns 1, 3 and 4 visible, a block over
    // columns 3 to 5 of row 4 becomes {2, 1, 2, 2}.
    std::uint32_t last = block.last.col;
    while (last > block.first.col && !visible_index(last)) --last;
    merges.push_back(Node::list({static_cast<std::int64_t>(block.first.row) - 2, *first_col,
                                 static_cast<std::int64_t>(block.last.row) - 2, *visible_index(last)}));
  }

  Node item = Node::map({{"sheet_name", sheet.name()},
                         {"header_rows", header_rows},
                         {"rows", data},
                         {"repeat_header_rows", true}});
  // The key is set only when there are merges, so a consumer must accept an item without it.
  if (merges.size() > 0) item.set("merge_ranges", merges);
  return std::make_pair(caption, std::move(item));
}

}  // namespace

std::vector<std::pair<std::string, Node>> read_xl_visible_tables(const std::filesystem::path& path_xl,
                                                                 int header_rows_count) {
  std::vector<std::pair<std::string, Node>> tables;
  try {
    xlsx::OpenOptions options;
    options.data_only = true;
    xlsx::Workbook workbook = xlsx::Workbook::open(path_xl, options);
    const std::vector<std::string> names = workbook.sheet_names();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (workbook.sheet_state(names[i]) != xlsx::SheetState::visible) continue;
      xlsx::Worksheet* sheet = nullptr;
      // The inner catch skips just this sheet; without it the outer one would throw away the whole
      // workbook.
      try {
        sheet = &workbook.sheet(i);
      } catch (const TypeError&) {
        continue;  // a chart sheet holds no table
      }
      if (auto table = read_sheet(*sheet, header_rows_count)) tables.push_back(std::move(*table));
    }
  } catch (const std::exception&) {
    // Tables already collected are dropped too, so the caller gets either the complete list or an
    // empty one.
    VLOG_WARN(xl_table_reader_logger(), "Не удалось прочитать Excel: {}", text::path_text(path_xl));
    return {};
  }
  return tables;
}

}  // namespace velto::notes
