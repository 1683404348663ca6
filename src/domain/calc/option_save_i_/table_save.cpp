/*
 * Runs the SQL of a table and lays the result out on a workbook sheet. The pivot kind writes the
 * rows as they come and leaves the extras to _add_pivot. The pattern kind first reshapes them:
 * table_rows looks up the drawing numbers, builds the condition texts and splits the rows by
 * season, and merge_seasons sets winter and summer side by side; the sheet is then given a
 * caption, a two-row heading and styles. The user settings on codes and drawings are read both for
 * the rows and for the headings.
 */
#include "domain/calc/option_save_i_/table_save.h"

#include <map>
#include <unordered_map>

#include "core/data/excel_write.h"
#include "core/office/office_constants.h"
#include "core/office/sheet_view.h"
#include "core/sqlite/sql.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/xlsx/worksheet.h"
#include "domain/calc/option_save_i_/workbook_sheet.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/cut_off_nodes.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/work_database_path.h"

namespace velto {
namespace {

using namespace save_i_detail;

// caption_suffix recognises the node table by this exact sheet name, so it must stay equal to the
// name given in the node family, or the suffix is no longer added.
constexpr const char* kNodeSheet = "Узлы";
constexpr const char* kNodeSuffix = "(токовая загрузка узлов)";

// Merges the block and empties every cell but the top left one, so that no hidden value stays
// under the merge. For A2:A3 this removes the heading that the table write left in A3.
void merge_clearing(xlsx::Worksheet& ws, std::string_view block) {
  const auto range = xlsx::CellRangeRef::parse(block);
  ws.merge(range);
  for (std::uint32_t r = range.first.row; r <= range.last.row; ++r)
    for (std::uint32_t c = range.first.col; c <= range.last.col; ++c)
      if (r != range.first.row || c != range.first.col) ws.set_value(r, c, xlsx::CellValue{});
}

}  // namespace

DataTable BaseTableSave::query() const { return sql::get_df_from_sql_query(REQUEST, work_database::path_db()); }

void TablePivotSaveBase::processing_and_save_to_xl(const std::filesystem::path& path) const {
  // The query runs before the workbook is opened, so a failing query leaves the file untouched.
  const DataTable rows = query();
  edit_or_create(path, [&](xlsx::Workbook& workbook) {
    xlsx::Worksheet& ws = fresh_sheet(workbook, NAME_SHEET);
    ExcelWriteOptions options;
    options.index = false;
    options.float_format = "%.2f";
    options.freeze_panes = std::make_pair(1u, 1u);
    write_table_to_sheet(ws, rows, options);
    ws.freeze_panes(xlsx::CellRef{2, 2});
    // The letters are dereferenced without a test, so WIDTH_COLUMN must hold valid column letters.
    for (const auto& [letters, width] : WIDTH_COLUMN)
      ws.set_column_width(*xlsx::parse_column_letters(letters), width);
  });
  // Called after the edit has ended, because the overrides open the file by its path themselves.
  _add_pivot(path, rows);
}

TablePatternSaveBase::TablePatternSaveBase(Texts texts)
    : BaseTableSave(std::move(texts.name_sheet), std::move(texts.request)),
      NAME_TABLE_IN_SHEET(std::move(texts.name_table_in_sheet)),
      COLUMN_NAME_CONTROL(std::move(texts.column_name_control)),
      KEY_COLUMN(std::move(texts.key_column)),
      NAME_CONTROL_COLUMN(std::move(texts.name_control_column)),
      I_MAX_COLUMN(std::move(texts.i_max_column)) {}

// Number 7 gives "Табл 7 Узлы" for the node table. With the number or the appendix missing, the
// plain name is used.
std::string TablePatternSaveBase::sheet_name(const PatternTableOptions& options) const {
  if (options.table_num && options.appendix) return "Табл " + std::to_string(*options.table_num) + " " + NAME_SHEET;
  return NAME_SHEET;
}

// With a pattern, its number is filled in only if both a number and an appendix are given. Without
// one, the fixed title is returned at once and no suffix is added.
std::string TablePatternSaveBase::title(const PatternTableOptions& options) const {
  std::string title;
  if (options.pattern_name && options.table_num && options.appendix)
    title = options.appendix->name_tables.get_pattern().replace_num(std::to_string(*options.table_num));
  else if (options.pattern_name)
    title = *options.pattern_name;
  else
    return NAME_TABLE_IN_SHEET;
  const std::string suffix = caption_suffix();
  // A pattern that already contains the suffix does not get it twice.
  if (!suffix.empty() && title.find(suffix) == std::string::npos) title += " " + suffix;
  return title;
}

std::string TablePatternSaveBase::caption_suffix() const { return NAME_SHEET == kNodeSheet ? kNodeSuffix : ""; }

DataTable TablePatternSaveBase::table_rows(const PatternTableOptions& options) const {
  DataTable rows = query();
  const std::size_t n = rows.row_count();
  // codes and pictures run parallel to the query rows and are indexed by the same r below.
  std::vector<std::string> codes(n);
  if (n > 0) {
    const std::size_t code_column = rows.position("Номер СРС");
    for (std::size_t r = 0; r < n; ++r) codes[r] = as_text(rows.at(r, code_column));
  }
  const bool show_code = USER.calc.show_number_srs;
  const bool show_picture = USER.calc.show_number_drawing;
  // This has to precede picture_numbers, which reads the stored drawing numbers: drawings made
  // later would still show as "-".
  if (show_picture && options.create_drawings && options.ensure_drawings && n > 0) {
    Rows code_rows;
    for (const std::string& code : codes) code_rows.push_back({Value{code}});
    options.ensure_drawings(DataTable::from_rows({"Номер СРС"}, code_rows));
  }
  const std::vector<std::string> pictures = picture_numbers(codes, show_picture);
  // A maximum from a situation that left nodes without supply names them.
  std::unordered_map<std::string, std::string> cut_off_by_code;
  // emplace keeps the first clause if a code occurs more than once.
  for (const auto& situation : contingency::stored_cut_off_situations())
    cut_off_by_code.emplace(situation.code_srs, contingency::cut_off_clause(situation.cut_off));
  const auto cut_off_of = [&](const std::string& code) {
    const auto found = cut_off_by_code.find(code);
    return found == cut_off_by_code.end() ? std::string() : found->second;
  };

  std::vector<SeasonRow> winter, summer;
  for (std::size_t r = 0; r < n; ++r) {
    const std::string season = as_text(rows.at(r, "Сезон"));
    // Only these two exact texts are matched; a row with any other season text is dropped.
    std::vector<SeasonRow>* side = season == "зимний" ? &winter : season == "летний" ? &summer : nullptr;
    if (!side) continue;  // the flood season stays out of the table
    const Value current = rows.at(r, I_MAX_COLUMN);
    // A stored current that is no whole number (not finite) stays an empty cell.
    const auto whole = is_number(current) ? text::round_to_whole(as_double(current)) : std::nullopt;
    side->push_back({as_text(rows.at(r, KEY_COLUMN)), as_text(rows.at(r, NAME_CONTROL_COLUMN)),
                     whole ? Value{*whole} : Value{},
                     sru_text(as_text(rows.at(r, "Наименование режима")), as_text(rows.at(r, "Наименование СРС")),
                              codes[r], show_code, cut_off_of(codes[r])),
                     pictures[r]});
  }
  return merge_seasons(winter, summer);
}

// Layout: caption in row 1, headings in rows 2 and 3, data from row 4. Column A holds the name, B
// to D winter, E to G summer.
void TablePatternSaveBase::processing_and_save_to_xl(const std::filesystem::path& path,
                                                     const PatternTableOptions& options) const {
  const DataTable table = table_rows(options);
  const std::string name = sheet_name(options);
  const std::string caption = title(options);
  const bool show_code = USER.calc.show_number_srs;
  const bool show_picture = USER.calc.show_number_drawing;
  edit_or_create(path, [&](xlsx::Workbook& workbook) {
    xlsx::Worksheet& ws = fresh_sheet(workbook, name);
    ExcelWriteOptions write;
    write.index = false;
    write.float_format = "%.0f";
    // Two rows are left free above, so the table's own headings land in row 3, where the display
    // headings then replace them.
    write.startrow = 2;
    write_table_to_sheet(ws, table, write);
    ws.freeze_panes(xlsx::CellRef{4, 1});

    // Without data the last row is still 3, so the heading gets its font and borders.
    const std::uint32_t last_row = std::max<std::uint32_t>(3, ws.max_row());
    constexpr std::uint32_t last_col = 7;
    ws.set_value(1, 1, caption);
    ws.set_value(2, 1, COLUMN_NAME_CONTROL);
    ws.set_value(2, 2, std::string(COLUMN_NAME_WINTER));
    ws.set_value(2, 5, std::string(COLUMN_NAME_SUMMER));
    const std::string sru = show_code ? COLUMN_NAME_SRU : "Схемно-режимные условия";
    // With drawing numbers switched off the heading is blank, like the cells that picture_numbers
    // then returns.
    const std::string picture = show_picture ? COLUMN_NAME_NUM_DRAW : "";
    // Columns 2 and 5 are the first of the winter and summer blocks; each block takes current,
    // conditions and drawing.
    for (std::uint32_t c : {2u, 5u}) {
      ws.set_value(3, c, std::string(COLUMN_NAME_MAX_I));
      ws.set_value(3, c + 1, sru);
      ws.set_value(3, c + 2, picture);
    }
    for (const char* block : {"A1:G1", "A2:A3", "B2:D2", "E2:G2"}) merge_clearing(ws, block);

    const std::string font = std::string(OFFICE_CONSTANTS.other.font_name_default);
    ws.update_style(xlsx::CellRangeRef{{1, 1}, {1, last_col}}, [&](xlsx::Style& style) {
      style.font.name = font;
      style.font.size = 12;
      style.alignment.horizontal = "center";
      style.alignment.vertical = "center";
    });
    ws.update_style(xlsx::CellRangeRef{{2, 1}, {last_row, last_col}}, [&](xlsx::Style& style) {
      style.font.name = font;
      style.font.size = 12;
      style.font.bold = false;
      style.alignment.wrap_text = true;
      style.alignment.horizontal = "center";
      style.alignment.vertical = "center";
      style.border = xlsx::Border::all("thin");
    });
    // Must follow the style above, which clears bold from row 2 downwards and would undo this.
    ws.update_style(xlsx::CellRangeRef{{2, 1}, {3, last_col}}, [](xlsx::Style& style) { style.font.bold = true; });
    // One width for each of the last_col columns; the loop reads exactly that many.
    const double widths[] = {35, 20, 35, 20, 20, 35, 20};
    for (std::uint32_t c = 1; c <= last_col; ++c) ws.set_column_width(c, widths[c - 1]);
    ws.set_row_height(1, 18);
    ws.set_row_height(2, 24);
    ws.set_row_height(3, 60);
    // A repeated name needs at least two data rows, which are rows 4 and 5.
    if (last_row >= 5) SheetView(ws).marge_replay_value_in_column(1, 4);
  });
}

namespace save_i_detail {

// Trailing dots of the situation name are cut so that none stands before a bracket: "M", "S..",
// code "1.2.3" and cut-off text "N" give "M S (N) (1.2.3)". An empty cut-off text or code adds no
// brackets.
std::string sru_text(const std::string& name_model, const std::string& name_srs, const std::string& code, bool show_code,
                     const std::string& cut_off) {
  std::string_view srs = name_srs;
  while (!srs.empty() && srs.back() == '.') srs.remove_suffix(1);
  std::string sru = name_model + " " + std::string(srs);
  if (!cut_off.empty()) sru += " (" + cut_off + ")";
  if (show_code && !code.empty()) sru += " (" + code + ")";
  return sru;
}

// Returns exactly one text per code, in the same order, since the caller indexes it by row. When
// not shown the texts are empty; when shown, a code without a drawing gives "-".
std::vector<std::string> picture_numbers(const std::vector<std::string>& codes, bool show) {
  if (!show) return std::vector<std::string>(codes.size());
  std::vector<std::string> numbers(codes.size(), "-");
  if (!TableNumDrawingsDB::availability()) return numbers;
  const DataTable drawings = TableNumDrawingsDB::get_df();
  std::unordered_map<std::string, std::string> by_code;
  for (std::size_t r = 0; r < drawings.row_count(); ++r) {
    // The key is rebuilt in the dotted form that the codes must have to match: model 12,
    // combination 3 and action 1 give "12.3.1".
    const std::string code = as_text(drawings.at(r, "Код модели")) + "." + as_text(drawings.at(r, "comb_id")) + "." +
                             as_text(drawings.at(r, "action_id"));
    // The first drawing of a situation wins; later ones with the same code are ignored.
    by_code.emplace(code, as_text(drawings.at(r, "Номер рисунка")));
  }
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const auto it = by_code.find(codes[i]);
    if (it != by_code.end() && !it->second.empty()) numbers[i] = it->second;
  }
  return numbers;
}

// Pairs the i-th winter row of a key with its i-th summer row. Two winter rows and one summer row
// give two table rows, the second with an empty summer current and "-" for the summer texts. Keys
// come in order of first appearance, winter first, then those found only in summer.
DataTable merge_seasons(const std::vector<SeasonRow>& winter, const std::vector<SeasonRow>& summer) {
  std::vector<std::string> keys;
  // The map holds pointers into the two input vectors, which must not change while it is in use.
  // It sorts by key, so the order of appearance is kept apart in keys.
  std::map<std::string, std::pair<std::vector<const SeasonRow*>, std::vector<const SeasonRow*>>> by_key;
  for (const SeasonRow& row : winter) {
    auto [it, fresh] = by_key.try_emplace(row.key);
    if (fresh) keys.push_back(row.key);
    it->second.first.push_back(&row);
  }
  for (const SeasonRow& row : summer) {
    auto [it, fresh] = by_key.try_emplace(row.key);
    if (fresh) keys.push_back(row.key);
    it->second.second.push_back(&row);
  }
  Rows rows;
  const auto side = [](const SeasonRow* row, Row& out) {
    // A missing current is an empty cell and not "-", because the column is an integer one.
    out.push_back(row ? row->current : Value{});
    out.push_back(Value{row ? row->sru : std::string("-")});
    out.push_back(Value{row ? row->picture : std::string("-")});
  };
  for (const std::string& key : keys) {
    const auto& [w, s] = by_key[key];
    // A key is listed only once a row was added for it, so if winter is empty, summer has a front
    // row.
    const std::string name = !w.empty() ? w.front()->name : s.front()->name;
    for (std::size_t i = 0; i < std::max(w.size(), s.size()); ++i) {
      Row row{Value{name}};
      side(i < w.size() ? w[i] : nullptr, row);
      side(i < s.size() ? s[i] : nullptr, row);
      rows.push_back(std::move(row));
    }
  }
  return DataTable::from_rows({"Наименование", "Зима: ток", "Зима: СРС", "Зима: рисунок", "Лето: ток", "Лето: СРС",
                               "Лето: рисунок"},
                              {ColumnType::Text, ColumnType::Int, ColumnType::Text, ColumnType::Text,
                               ColumnType::Int, ColumnType::Text, ColumnType::Text},
                              rows);
}

}  // namespace save_i_detail
}  // namespace velto
