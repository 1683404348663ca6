/*
 * Reduces the node voltages of each model to the extremes per voltage class, stores them, and
 * later turns the stored rows into workbook sheets and Word tables. save_to_db has to run for the
 * models first; the output methods read the rows back through stored_nodes and return early when
 * there are none. They pass the rows through _get_extreme_u a second time, which narrows the
 * extremes of single models to those over all models or over one year. Model names are not stored
 * with the rows but looked up by rm_id at output time, and the year of a row comes from that name.
 */
#include "domain/calc/brm/range_u.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/office/sheet_view.h"
#include "core/office/workbook_service.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "core/xlsx/worksheet.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::brm {
namespace {

constexpr std::string_view kNodeColumns = "ny,uhom,name,dname,vras";
constexpr std::string_view kCaptionClass = "Класс напряжения, кВ";
constexpr std::string_view kCaptionVoltage = "Максимальное / минимальное напряжение, кВ";
constexpr std::string_view kCaptionObject = "Наименование объекта";
constexpr std::string_view kCaptionModel = "Наименование режима";

// NaN counts as absent, because it would break the ordering of the class map and the voltage
// comparisons in _get_extreme_u. Infinity still passes, so the formatting functions below test for
// it themselves.
std::optional<double> number_of(const Value& value) {
  if (!is_number(value)) return std::nullopt;
  const double number = as_double(value);
  return std::isnan(number) ? std::nullopt : std::optional<double>(number);
}

std::vector<VoltageNode> nodes_of(const DataTable& df, bool with_rm_id) {
  // Columns are looked up once for the whole table; a missing one leaves its field at the default
  // instead of failing. Rows fresh from a model are read without rm_id, which save_to_db adds when
  // it stores them.
  const auto column = [&](std::string_view name) { return df.find(ColumnKey(std::string(name))); };
  const auto ny = column("ny"), uhom = column("uhom"), name = column("name"), dname = column("dname"),
             vras = column("vras"), rm_id = column(KeyModel::rm_id);
  std::vector<VoltageNode> nodes;
  for (const RowView row : df) {
    VoltageNode node;
    if (ny) node.ny = row[*ny];
    if (uhom) node.uhom = number_of(row[*uhom]);
    if (name) node.name = as_text(row[*name]);
    if (dname) node.dname = as_text(row[*dname]);
    if (vras) node.vras = number_of(row[*vras]);
    if (with_rm_id && rm_id && is_number(row[*rm_id])) node.rm_id = as_int(row[*rm_id]);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<VoltageNode> stored_nodes() {
  // A missing table and a table without rows both give an empty vector, which is the one condition
  // the callers test.
  if (!RangeUDB::availability()) return {};
  return nodes_of(RangeUDB::get_df(), true);
}

// "Наименование режима" of every stored model.
std::map<std::int64_t, std::string> model_names() {
  // Without a name column the ids are still listed, with empty names; for a repeated id emplace
  // keeps the first name.
  std::map<std::int64_t, std::string> names;
  if (!ModelsDB::availability()) return names;
  const DataTable models = ModelsDB::get_df();
  const auto rm_id = models.find(ColumnKey(std::string(KeyModel::rm_id)));
  const auto name = models.find(ColumnKey(std::string(KeyTableModelsDB::name_model)));
  if (!rm_id) return names;
  for (const RowView row : models)
    if (is_number(row[*rm_id])) names.emplace(as_int(row[*rm_id]), name ? as_text(row[*name]) : std::string());
  return names;
}

// An unknown id gives an empty name, which nodes_by_year then files under year 0.
std::string model_name(const std::map<std::int64_t, std::string>& names, std::int64_t rm_id) {
  const auto it = names.find(rm_id);
  return it == names.end() ? std::string() : it->second;
}

// The rows by the year of their model's name (0 for a model not found or without a year).
std::map<std::int64_t, std::vector<VoltageNode>> nodes_by_year(const std::vector<VoltageNode>& nodes,
                                                               const std::map<std::int64_t, std::string>& names) {
  std::map<std::int64_t, std::vector<VoltageNode>> by_year;
  for (const VoltageNode& node : nodes) by_year[extract_year(model_name(names, node.rm_id))].push_back(node);
  return by_year;
}

// Whole values become integer cells: 110.0 is written as 110, while 10.5 stays a double. The 1e15
// bound keeps the cast within the range of int64 and also sends infinity past it.
xlsx::CellValue sheet_number(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) return static_cast<std::int64_t>(value);
  return value;
}

// The voltage on the sheet: a whole number for classes above 100 kV, else one decimal.
xlsx::CellValue sheet_voltage(const VoltageNode& node) {
  // A missing voltage counts as 0. For class 110 a voltage of 115.4 becomes 115; for class 35 a
  // voltage of 36.27 becomes 36.3.
  const double vras = node.vras.value_or(0.0);
  if (node.uhom && *node.uhom > 100) {
    if (const auto whole = text::round_to_whole(vras)) return *whole;
    return xlsx::CellValue{};  // a voltage that is no number is no cell value either
  }
  if (!std::isfinite(vras)) return xlsx::CellValue{};
  return text::round_half_even(vras, 1);
}

void write_sheet(xlsx::Workbook& workbook, std::string_view sheet_name, const std::vector<VoltageNode>& rows,
                 const std::map<std::int64_t, std::string>& names, const std::string& title) {
  // The extremes are computed before the workbook is touched, so rows without a usable class and
  // voltage leave an existing sheet of this name in place.
  const std::vector<VoltageNode> extremes = RangeU::_get_extreme_u(rows);
  if (extremes.empty()) return;
  xlsx::Worksheet& ws = workbook.has_sheet(sheet_name) ? workbook.replace_sheet(sheet_name) : workbook.add_sheet(sheet_name);
  const std::vector<xlsx::CellValue> captions{std::string("ny"), std::string(kCaptionClass),
                                              std::string(kCaptionVoltage), std::string(kCaptionObject),
                                              std::string(kCaptionModel)};
  // Captions go to row 2 and data starts at row 3, because row 1 is kept for the title.
  for (std::uint32_t c = 0; c < captions.size(); ++c) ws.set_value(2, c + 1, captions[c]);
  std::uint32_t row = 3;
  for (const VoltageNode& node : extremes) {
    ws.set_value(row, 1, is_number(node.ny) ? sheet_number(as_double(node.ny)) : xlsx::CellValue(as_text(node.ny)));
    ws.set_value(row, 2, sheet_number(node.uhom.value_or(0.0)));
    ws.set_value(row, 3, sheet_voltage(node));
    ws.set_value(row, 4, RangeU::_apply_names(node));
    ws.set_value(row, 5, model_name(names, node.rm_id));
    ++row;
  }
  // The title is inserted last, so its long text is not yet on the sheet when the column widths
  // are adjusted. Rows of one class are already neighbours, thanks to the order _get_extreme_u
  // returns.
  SheetView view(ws);
  view.marge_replay_value_in_column(2, 3);
  view.apply_style_default(2);
  view.adjust_column_width();
  view.insert_value_in_cell("B1", title);
}

// A class is named as it is (15.75, 10.5), not rounded to a class it is not.
std::string word_class(const VoltageNode& node) {
  // A missing class is shown as 0 and an infinite one as a dash; 110.0 becomes "110" without a
  // decimal part.
  const double uhom = node.uhom.value_or(0.0);
  if (!std::isfinite(uhom)) return "-";
  if (uhom == std::floor(uhom)) {
    const auto whole = text::round_to_whole(uhom);
    return whole ? std::to_string(*whole) : "-";
  }
  return text::float_repr(text::round_half_even(uhom, 2));
}

// Unlike sheet_voltage, the precision here depends on the voltage itself and not on the class. A
// node of class 60 at 61.4 kV reads 61 in the Word table but 61.4 on the sheet.
std::string word_voltage(const VoltageNode& node) {
  const double vras = node.vras.value_or(0.0);
  if (!std::isfinite(vras)) return "-";
  if (std::abs(vras) > 50) {
    const auto whole = text::round_to_whole(vras);
    return whole ? std::to_string(*whole) : "-";
  }
  return text::format_fixed(vras, 1);
}

std::optional<WordTable> word_table(const std::vector<VoltageNode>& rows, const std::map<std::int64_t, std::string>& names,
                                    std::string_view caption) {
  // Without extremes the result is empty rather than a table with only a header, so callers can
  // leave the table out.
  const std::vector<VoltageNode> extremes = RangeU::_get_extreme_u(rows);
  if (extremes.empty()) return std::nullopt;
  // The four cells follow the order of the header below; the node number, which the sheet shows,
  // has no column here.
  notes::Node::List table_rows;
  for (const VoltageNode& node : extremes)
    table_rows.emplace_back(notes::Node::List{word_class(node), word_voltage(node), RangeU::_apply_names(node),
                                              model_name(names, node.rm_id)});
  const notes::Node::List header{std::string(kCaptionClass), std::string(kCaptionVoltage), std::string(kCaptionObject),
                                 std::string(kCaptionModel)};
  return make_word_table(header, std::move(table_rows), caption);
}

// Each of these quotes takes several bytes in UTF-8, so the scanner compares substrings and not
// single characters.
constexpr std::string_view kLeftQuote = "\u201C";
constexpr std::string_view kRightQuote = "\u201D";

}  // namespace

// Scans the bytes once with a small state machine that remembers which kind of quote is open. For
// example, name = "North A" & uhom > 100 becomes name="North A"&uhom>100. Only the space character
// is dropped, so tabs stay, and after a quote that is never closed the rest is copied with its
// blanks.
std::string remove_blanks_outside_quotes(std::string_view text) {
  std::string out;
  enum class Quote { none, straight, typographic } quote = Quote::none;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (quote) {
      case Quote::none:
        // Inside this switch, continue moves on to the next character of the loop and so skips the
        // append at its end; break reaches it.
        if (c == ' ') continue;
        if (c == '"') quote = Quote::straight;
        else if (text.substr(i, kLeftQuote.size()) == kLeftQuote) {
          out += kLeftQuote;
          // One less than the length of the quote, since the loop's own increment adds the last
          // step.
          i += kLeftQuote.size() - 1;
          quote = Quote::typographic;
          continue;
        }
        break;
      case Quote::straight:
        // An escaped character is copied together with its backslash, so an escaped quote does not
        // end the text. A backslash at the very end has no partner and is copied like an ordinary
        // character.
        if (c == '\\' && i + 1 < text.size()) {
          out += c;
          out += text[++i];
          continue;
        }
        if (c == '"') quote = Quote::none;
        break;
      case Quote::typographic:
        // Only the right typographic quote closes this state; a straight quote in between is part
        // of the text.
        if (text.substr(i, kRightQuote.size()) == kRightQuote) {
          out += kRightQuote;
          i += kRightQuote.size() - 1;
          quote = Quote::none;
          continue;
        }
        break;
    }
    out += c;
  }
  return out;
}

std::string RangeU::node_selection(std::string_view selection) {
  // The default condition is joined on after the blanks are removed, so it keeps its own spacing:
  // "uhom > 100" turns into "uhom>100 & " followed by the condition. A selection of blanks alone
  // counts as empty.
  const std::string compact = remove_blanks_outside_quotes(selection);
  return compact.empty() ? DEFAULT_NODE_CONDITION : compact + " & " + DEFAULT_NODE_CONDITION;
}

std::vector<VoltageNode> RangeU::_get_extreme_u(const std::vector<VoltageNode>& rows) {
  // Per class the positions of the first highest and the first lowest voltage.
  std::map<double, std::pair<std::size_t, std::size_t>> chosen;
  // One pass keeps two row positions per class. With 112, 118, 109 and 118 in one class, the first
  // row sets both positions to 0, 118 moves the highest to 1, 109 moves the lowest to 2, and the
  // second 118 changes nothing because the comparisons are strict.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Rows without class or voltage are left out here, and the dereferences in this loop and in
    // the sort below depend on that.
    if (!rows[i].uhom || !rows[i].vras) continue;
    const auto [it, fresh] = chosen.try_emplace(*rows[i].uhom, i, i);
    if (fresh) continue;
    if (*rows[i].vras > *rows[it->second.first].vras) it->second.first = i;
    if (*rows[i].vras < *rows[it->second.second].vras) it->second.second = i;
  }
  std::vector<VoltageNode> extremes;
  for (const auto& [uhom, positions] : chosen) {
    extremes.push_back(rows[positions.first]);
    // Positions are compared, not voltages: a class with a single node, or with equal voltages
    // throughout, has both positions on the same row and yields it once.
    if (positions.second != positions.first) extremes.push_back(rows[positions.second]);
  }
  std::stable_sort(extremes.begin(), extremes.end(), [](const VoltageNode& a, const VoltageNode& b) {
    if (*a.uhom != *b.uhom) return *a.uhom > *b.uhom;
    return *a.vras > *b.vras;
  });
  return extremes;
}

std::string RangeU::_apply_names(const VoltageNode& row) {
  // Stripping serves only the test; a display name that is not blank is returned with its outer
  // blanks.
  return text::strip(row.dname).empty() ? row.name : row.dname;
}

void RangeU::save_to_db(rastr::RastrModel& rm, const std::string& selection) {
  const std::optional<DataTable> df = rm.tb->node().get_df(std::string(kNodeColumns), node_selection(selection));
  if (!df || df->row_count() == 0) return;
  // Storing only the extremes leaves at most two rows per class and model. This loses nothing for
  // the later output, since the extremes over several models are always among the extremes of the
  // single ones.
  const std::vector<VoltageNode> extremes = _get_extreme_u(nodes_of(*df, false));
  if (extremes.empty()) return;
  // The cells of each row must keep the order of the column names given to from_rows below. An
  // absent number is stored as an empty value, and the model's id ties the row to its name.
  Rows rows;
  for (const VoltageNode& node : extremes)
    rows.push_back({node.ny, node.uhom ? Value(*node.uhom) : Value(), Value(node.name), Value(node.dname),
                    node.vras ? Value(*node.vras) : Value(), Value(static_cast<std::int64_t>(rm.id))});
  RangeUDB::add_df(DataTable::from_rows({"ny", "uhom", "name", "dname", "vras", std::string(KeyModel::rm_id)}, rows));
}

void RangeU::save_to_xl(const std::filesystem::path& path_xl_book, std::string_view table_name, bool split_by_year) {
  const std::vector<VoltageNode> nodes = stored_nodes();
  if (nodes.empty()) return;
  const auto names = model_names();
  std::error_code error;
  // The overload with an error code does not throw; if the check itself fails, the path is treated
  // as missing and a new workbook is started.
  xlsx::Workbook workbook = std::filesystem::exists(path_xl_book, error) ? WorkbookService::load(path_xl_book)
                                                                         : xlsx::Workbook::create();
  const auto by_year = nodes_by_year(nodes, names);
  // Sheets are split only when there are at least two groups; with a single year the plain sheet
  // name and title are used. Models without a recognised year form group 0, which counts as a
  // group too.
  if (split_by_year && by_year.size() > 1) {
    for (const auto& [year, rows] : by_year)
      write_sheet(workbook, with_year(SHEET_NAME, year), rows, names, with_year(table_name, year));
  } else {
    write_sheet(workbook, SHEET_NAME, nodes, names, std::string(table_name));
  }
  if (workbook.sheet_count() == 0) return;  // no extremes: nothing to write
  WorkbookService::save(path_xl_book, workbook);
}

std::optional<WordTable> RangeU::build_word_table_data(std::string_view caption) {
  const std::vector<VoltageNode> nodes = stored_nodes();
  // An empty optional stands for "no table", both here without stored rows and in word_table
  // without extremes.
  if (nodes.empty()) return std::nullopt;
  return word_table(nodes, model_names(), caption);
}

std::optional<WordTablesByYear> RangeU::build_word_tables_by_year() {
  const std::vector<VoltageNode> nodes = stored_nodes();
  if (nodes.empty()) return std::nullopt;
  const auto names = model_names();
  const auto by_year = nodes_by_year(nodes, names);
  WordTablesByYear tables;
  // A single year also gets its own entry here, unlike in save_to_xl. Years whose rows give no
  // extremes are left out of the map.
  for (const auto& [year, rows] : by_year)
    if (auto table = word_table(rows, names, {})) tables.emplace(year, std::move(*table));
  if (tables.empty()) return std::nullopt;
  return tables;
}

std::int64_t RangeU::get_min_voltage_class() {
  std::optional<double> lowest;
  for (const VoltageNode& node : stored_nodes())
    if (node.uhom && (!lowest || *node.uhom < *lowest)) lowest = node.uhom;
  // The cast cuts off the fraction, so a lowest class of 10.5 is returned as 10.
  return lowest ? static_cast<std::int64_t>(*lowest) : 110;
}

}  // namespace velto::brm
