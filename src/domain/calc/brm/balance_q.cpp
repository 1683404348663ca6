/*
 * Collects reactive power sums from each calculated model into a database table, then builds
 * balance sheets and Word tables from the stored rows. save_to_db must have run for the models
 * before the output methods find anything. ROWS gives the titles and row_terms() the arithmetic,
 * both tied to the same sheet row numbers; the workbook receives the totals as formulas, while the
 * Word tables receive them computed by row_values. Both outputs take the models in name order.
 */
#include "domain/calc/brm/balance_q.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/office/workbook_service.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/xlsx/cell_ref.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/name_identified_rm.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::brm {

// The position fixes the sheet row: entry i stands in row i + 2, so row_sum_port_Q at index 7 is
// row 9. Inserting or moving an entry means renumbering row_terms() and the bold rows of
// style_sheet. The third text is only shown as a cell comment; the sums are really taken with the
// conditions written in save_to_db.
const std::array<BalanceRowDefinition, 17> BalanceQ::ROWS{{
    {"row_name", "Наименование", ""},
    {"row_qn", "Реактивная мощность нагрузки", "Calc(sum,area,qn,vibor)"},
    {"row_dq_sum", "Потери реактивной мощности", ""},
    {"row_dq_line", "в т.ч. потери в ЛЭП", "потери в ЛЭП: \nCalc(sum,area,dq_line,vibor)"},
    {"row_dq_tran", "потери в трансформаторах", "Calc(sum,area,dq_tran,vibor)"},
    {"row_shq_tran", "потери Х.Х. в трансформаторах", "Calc(sum,area,shq_tran,vibor)"},
    {"row_skrm_potr", "Потребление реактивной мощности СКРМ (ШР, УШР, СК, СТК)",
     "Calc(sum,node,qsh,qsh>0 & vibor) - Calc(sum,node,qg,qg<0&pg<0.1&pg>-0.1 & vibor)"},
    {"row_sum_port_Q", "Суммарное потребление реактивной мощности", ""},
    {"row_qg", "Генерация реактивной мощности электростанциями", "Calc(sum,node,qg,(pg>0.1|pg<-0.1) & vibor)"},
    {"row_skrm_gen", "Генерация реактивной мощности СКРМ (БСК, СК, СТК)", ""},
    {"row_qg_min", "Минимальная генерация реактивной мощности электростанциями", "Calc(sum,node,qmin,pg>0.1& vibor)"},
    {"row_qg_max", "Максимальная генерация реактивной мощности электростанциями", "Calc(sum,node,qmax,pg>0.1& vibor)"},
    {"row_shq_line", "Зарядная мощность ЛЭП", "Calc(sum,area,shq_line, vibor)"},
    {"row_sum_QG", "Суммарная генерация реактивной мощности", ""},
    {"row_Q_itog", "Внешний переток реактивной мощности (избыток/дефицит +/-)", ""},
    {"row_Q_itog_gmin",
     "Внешний переток реактивной мощности при минимальной генерации реактивной мощности электростанциями и "
     "КУ(избыток/дефицит +/-)",
     ""},
    {"row_Q_itog_gmax",
     "Внешний переток реактивной мощности при максимальной генерации реактивной мощности электростанциями и "
     "КУ(избыток/дефицит +/-)",
     ""},
}};

// Matched by text against the keys of ROWS, so a key renamed there must be renamed here too, or
// its row becomes visible.
const std::array<std::string_view, 4> BalanceQ::HIDDEN_ROW_KEYS{"row_qg_min", "row_qg_max", "row_Q_itog_gmin",
                                                                "row_Q_itog_gmax"};

// save_to_db pairs these names with its values by position, so the order here and the order of the
// values there must change together.
const std::array<std::string_view, 11> BalanceQ::VALUE_COLUMNS{
    "area_qn",    "area_dq_line", "area_dq_tran", "area_shq_tran", "node_qsh",     "node_qg_pg0",
    "node_qg_pg", "node_bsk",     "node_qmin",    "node_qmax",     "area_shq_line"};

namespace {

constexpr std::uint32_t kFirstRow = 2;  // the sheet row of ROWS[0]
// With 17 rows starting at 2 the last is 18.
constexpr std::uint32_t kLastRow = kFirstRow + BalanceQ::ROWS.size() - 1;

// One signed term of a row: a stored column (value rows) or another sheet row (sum rows).
struct Term {
  int sign;
  std::string_view column;  // empty for a row term
  std::uint32_t row = 0;
};

// How each balance row gets its value, by sheet row; the row of the name has none.
const std::map<std::uint32_t, std::vector<Term>>& row_terms() {
  // Row numbers are sheet rows. A sum row may use value rows anywhere, but another sum row only if
  // it stands above: 16 needs 9 and 15, and 9 needs 4. row_values walks the map in ascending order
  // and relies on this.
  static const std::map<std::uint32_t, std::vector<Term>> terms{
      {3, {{1, "area_qn"}}},
      {4, {{1, {}, 5}, {1, {}, 6}, {1, {}, 7}}},
      {5, {{1, "area_dq_line"}}},
      {6, {{1, "area_dq_tran"}}},
      {7, {{1, "area_shq_tran"}}},
      {8, {{1, "node_qsh"}, {-1, "node_qg_pg0"}}},
      {9, {{1, {}, 3}, {1, {}, 4}, {1, {}, 8}}},
      {10, {{1, "node_qg_pg"}}},
      {11, {{1, "node_bsk"}}},
      {12, {{1, "node_qmin"}}},
      {13, {{1, "node_qmax"}}},
      {14, {{1, "area_shq_line"}}},
      {15, {{1, {}, 10}, {1, {}, 14}, {1, {}, 11}}},
      {16, {{-1, {}, 9}, {1, {}, 15}}},
      {17, {{-1, {}, 9}, {1, {}, 12}, {1, {}, 14}}},
      {18, {{-1, {}, 9}, {1, {}, 13}, {1, {}, 14}}},
  };
  return terms;
}

// The first term decides for the whole row, so stored columns and row references must not be mixed
// in one row. The name row 2 has no entry, and at() would throw for it.
bool is_formula_row(std::uint32_t row) { return row_terms().at(row).front().column.empty(); }

bool is_hidden(std::string_view key) {
  return std::find(BalanceQ::HIDDEN_ROW_KEYS.begin(), BalanceQ::HIDDEN_ROW_KEYS.end(), key) !=
         BalanceQ::HIDDEN_ROW_KEYS.end();
}

// One stored model row; a missing value counts as 0.
struct BalanceRecord {
  std::string name;
  // The keys are views and must outlive the record; stored_records takes them from VALUE_COLUMNS,
  // whose literals last for the whole run.
  std::map<std::string_view, double> values;
  double value(std::string_view column) const {
    const auto it = values.find(column);
    return it == values.end() ? 0.0 : it->second;
  }
};

// The stored rows ordered by name; nothing when the table is missing or empty.
std::vector<BalanceRecord> stored_records() {
  if (!BalanceQDB::availability()) return {};
  const DataTable df = BalanceQDB::get_df();
  const auto name_column = df.find(ColumnKey(std::string(BalanceQ::KEY_NAME)));
  std::vector<BalanceRecord> records;
  for (const RowView row : df) {
    BalanceRecord record;
    if (name_column && !is_empty(row[*name_column])) record.name = as_text(row[*name_column]);
    // An absent column or a value that is no number leaves no entry, which value() later reads as
    // 0. Columns are found by name, so their order in the table does not matter here.
    for (std::string_view column : BalanceQ::VALUE_COLUMNS)
      if (const auto position = df.find(ColumnKey(std::string(column)))) {
        const Value value = row[*position];
        if (is_number(value)) record.values[column] = as_double(value);
      }
    records.push_back(std::move(record));
  }
  // Names compare as text, so "M10" comes before "M2". Models with equal names keep their table
  // order and stay separate columns.
  std::stable_sort(records.begin(), records.end(),
                   [](const BalanceRecord& a, const BalanceRecord& b) { return a.name < b.name; });
  return records;
}

// The value of each sheet row of one model, computed as the sheet's formulas do.
std::map<std::uint32_t, double> row_values(const BalanceRecord& record) {
  std::map<std::uint32_t, double> values;
  // Value rows go first because sum rows refer to rows below them too: row 4 adds up rows 5 to 7.
  for (const auto& [row, terms] : row_terms()) {
    if (is_formula_row(row)) continue;
    double sum = 0;
    // Row 8 with node_qsh = 30 and node_qg_pg0 = -12 gives 30 - (-12) = 42, so negative generation
    // raises consumption.
    for (const Term& term : terms) sum += term.sign * record.value(term.column);
    values[row] = sum;
  }
  for (const auto& [row, terms] : row_terms()) {
    if (!is_formula_row(row)) continue;
    double sum = 0;
    // at() throws if a term names a row not yet computed, which guards the order described in
    // row_terms().
    for (const Term& term : terms) sum += term.sign * values.at(term.row);
    values[row] = sum;
  }
  return values;
}

// The text carries no leading equals sign. For column 2, row 16 gives "-B9+B15" and row 4 gives
// "B5+B6+B7"; a plus is left out only at the start.
std::string formula_of(const std::vector<Term>& terms, std::uint32_t column) {
  const std::string letters = xlsx::column_letters(column);
  std::string formula;
  for (const Term& term : terms) {
    if (term.sign < 0) formula += "-";
    else if (!formula.empty()) formula += "+";
    formula += letters + std::to_string(term.row);
  }
  return formula;
}

void fill_sheet(xlsx::Worksheet& ws, const std::vector<BalanceRecord>& records, const std::string& title) {
  ws.set_value(1, 1, title);
  for (std::size_t i = 0; i < BalanceQ::ROWS.size(); ++i) {
    const BalanceRowDefinition& definition = BalanceQ::ROWS[i];
    const xlsx::CellRef cell{static_cast<std::uint32_t>(kFirstRow + i), 1};
    ws.set_value(cell, std::string(definition.title));
    if (!definition.comment.empty()) ws.set_comment(cell, definition.comment, "");
  }
  // Column A holds the titles, so the first model goes to column B.
  std::uint32_t column = 2;
  for (const BalanceRecord& record : records) {
    ws.set_value(kFirstRow, column, record.name);
    const std::map<std::uint32_t, double> values = row_values(record);
    // Only value rows are written as numbers. Sum rows become formulas over the same column, so
    // editing a value in the sheet carries through to the totals.
    for (const auto& [row, terms] : row_terms()) {
      if (is_formula_row(row))
        ws.set_formula({row, column}, formula_of(terms, column));
      else
        ws.set_value(row, column, values.at(row));
    }
    ++column;
  }
}

void style_sheet(xlsx::Worksheet& ws, std::uint32_t last_column) {
  ws.set_row_height(kFirstRow, 140);
  ws.set_column_width(1, 40);
  // Sheet rows of total consumption, total generation and the resulting external flow.
  const std::set<std::uint32_t> bold_rows{9, 15, 16};
  for (std::uint32_t row = kFirstRow; row <= kLastRow; ++row) {
    const std::string_view key = BalanceQ::ROWS[row - kFirstRow].key;
    ws.update_style({{row, 1}, {row, last_column}}, [&](xlsx::Style& style) {
      style.border = xlsx::Border::all("thin", "000000");
      style.font.name = "Times New Roman";
      style.font.size = 11;
      style.font.bold = bold_rows.count(row) > 0;
      // The fill shows only once someone unhides the row.
      if (is_hidden(key)) style.fill = xlsx::Fill::solid("FF0000");
      if (row == kFirstRow) {
        style.alignment.text_rotation = 90;
        style.alignment.wrap_text = true;
        style.alignment.horizontal = "center";
        style.alignment.vertical = "center";
      }
    });
    if (row > kFirstRow) {
      ws.update_style({{row, 1}, {row, 1}}, [](xlsx::Style& style) { style.alignment.wrap_text = true; });
      // The format shows whole numbers while the cells keep their fractions. The name row is left
      // out, and the check avoids a range running backwards when there is no model column.
      if (last_column >= 2)
        ws.update_style({{row, 2}, {row, last_column}}, [](xlsx::Style& style) { style.number_format = "0"; });
    }
  }
  for (std::uint32_t row = kFirstRow; row <= kLastRow; ++row)
    if (is_hidden(BalanceQ::ROWS[row - kFirstRow].key)) ws.set_row_hidden(row, true);
}

void write_sheet(xlsx::Workbook& workbook, std::string_view sheet_name, const std::vector<BalanceRecord>& records,
                 const std::string& title) {
  xlsx::Worksheet& ws = workbook.add_sheet(sheet_name);
  fill_sheet(ws, records, title);
  // One title column plus one per model: three models end at column 4.
  style_sheet(ws, static_cast<std::uint32_t>(records.size() + 1));
}

// The header, the numbers under it and the cells of each row all follow the order of `records`,
// which keeps a model's values under its name.
WordTable word_table(const std::vector<BalanceRecord>& records, std::string_view caption) {
  notes::Node::List header{notes::Node("Наименование")};
  notes::Node::List vertical;
  for (std::size_t i = 0; i < records.size(); ++i) {
    header.emplace_back(records[i].name);
    vertical.emplace_back(static_cast<std::int64_t>(i + 1));
  }
  std::vector<std::map<std::uint32_t, double>> values;
  for (const BalanceRecord& record : records) values.push_back(row_values(record));
  notes::Node::List rows;
  // Index 0 is skipped because the model names already form the header.
  for (std::size_t i = 1; i < BalanceQ::ROWS.size(); ++i) {
    const BalanceRowDefinition& definition = BalanceQ::ROWS[i];
    if (is_hidden(definition.key)) continue;
    const auto row = static_cast<std::uint32_t>(kFirstRow + i);
    notes::Node::List cells{notes::Node(definition.title)};
    for (const auto& model : values) {
      // Rounding comes after the sums, so a shown total may differ from the sum of the shown
      // parts: 1.4 and 1.4 appear as 1 and 1, their total 2.8 as 3. A value that cannot be rounded
      // appears as a dash.
      const auto whole = text::round_to_whole(model.at(row));
      cells.emplace_back(whole ? std::to_string(*whole) : std::string("-"));
    }
    rows.emplace_back(std::move(cells));
  }
  return make_word_table(header, std::move(rows), caption, vertical);
}

// Years come out ascending, and within a year the records keep the order they had.
std::map<std::int64_t, std::vector<BalanceRecord>> records_by_year(const std::vector<BalanceRecord>& records) {
  std::map<std::int64_t, std::vector<BalanceRecord>> by_year;
  for (const BalanceRecord& record : records) by_year[extract_year(record.name)].push_back(record);
  return by_year;
}

// The standard name is preferred when the model's name object offers one. This text is what the
// outputs sort by and extract the year from.
std::string model_name(const rastr::RastrModel& rm) {
  if (const auto* identified = dynamic_cast<const NameIdentifiedRM*>(&rm.nm())) return identified->name_standard;
  return rm.nm().name;
}

}  // namespace

void BalanceQ::save_to_db(rastr::RastrModel& rm, const std::string& selection) {
  // With a blank selection a node condition is used alone, since joining it to an empty pair of
  // brackets would not form an expression.
  const bool all_rows = text::strip(selection).empty();
  rastr::RastrTable areas = rm.tb->na();
  rastr::RastrTable nodes = rm.tb->node();
  const auto area_sum = [&](const char* field) { return as_double(areas.get_calc_by_fun(field, selection, "sum")); };
  const auto node_sum = [&](const char* field, const std::string& condition) {
    // The brackets keep an "|" on either side from mixing with the joining "&": "pg>0.1|pg<-0.1"
    // with "na=1" becomes "(pg>0.1|pg<-0.1)&(na=1)".
    const std::string sel = all_rows ? condition : "(" + condition + ")&(" + selection + ")";
    return as_double(nodes.get_calc_by_fun(field, sel, "sum"));
  };
  // The values follow KEY_NAME and then VALUE_COLUMNS. Two signs are turned so that the balance
  // rows can add them: an shq_line sum of -120 is stored as 120, and for node_bsk a negative qsh
  // sum of -50 with 20 of generation at near-zero pg gives 50 + 20 = 70.
  const Row row{Value(model_name(rm)),
                Value(area_sum("qn")),
                Value(area_sum("dq_line")),
                Value(area_sum("dq_tran")),
                Value(area_sum("shq_tran")),
                Value(node_sum("qsh", "qsh>0")),
                Value(node_sum("qg", "qg<0&pg<0.1&pg>-0.1")),
                Value(node_sum("qg", "pg>0.1|pg<-0.1")),
                Value(-node_sum("qsh", "qsh<0") + node_sum("qg", "qg>0&pg<0.1&pg>-0.1")),
                Value(node_sum("qmin", "pg>0.1")),
                Value(node_sum("qmax", "pg>0.1")),
                Value(-area_sum("shq_line"))};
  std::vector<ColumnKey> keys{ColumnKey(std::string(KEY_NAME))};
  for (std::string_view column : VALUE_COLUMNS) keys.emplace_back(std::string(column));
  BalanceQDB::add_df(DataTable::from_rows(std::move(keys), {row}));
}

void BalanceQ::save_to_xl(const std::filesystem::path& path_xl_book, std::string_view table_title, bool split_by_year) {
  const std::vector<BalanceRecord> records = stored_records();
  if (records.empty()) return;
  xlsx::Workbook workbook = xlsx::Workbook::create();
  const auto by_year = records_by_year(records);
  // Splitting needs at least two different years; otherwise one sheet is written with its plain
  // name and title, without a year.
  if (split_by_year && by_year.size() > 1) {
    for (const auto& [year, rows] : by_year)
      write_sheet(workbook, with_year(SHEET_NAME, year), rows, with_year(table_title, year));
  } else {
    write_sheet(workbook, SHEET_NAME, records, std::string(table_title));
  }
  WorkbookService::save(path_xl_book, workbook);
}

std::optional<WordTable> BalanceQ::build_word_table_data(std::string_view caption) {
  const std::vector<BalanceRecord> records = stored_records();
  if (records.empty()) return std::nullopt;
  return word_table(records, caption);
}

std::optional<WordTablesByYear> BalanceQ::build_word_tables_by_year() {
  const std::vector<BalanceRecord> records = stored_records();
  if (records.empty()) return std::nullopt;
  const auto by_year = records_by_year(records);
  WordTablesByYear tables;
  // The captions stay empty here; the key of each entry tells the caller which year the table
  // belongs to.
  for (const auto& [year, rows] : by_year) tables.emplace(year, word_table(rows, {}));
  return tables;
}

}  // namespace velto::brm
