/*
 * Walks the sheet data once, row by row and cell by cell, and appends what is worth keeping to the
 * store. For each cell the attributes are read first, then the child elements are gathered into
 * one reused content buffer, and only then is the value decoded, because its meaning depends on
 * the type attribute. Running row and column positions stand in for missing references. Rows and
 * cells may come out of order; they are sorted once complete.
 */
#include "core/xlsx/sheet_data_reader.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "core/text/number_parse.h"
#include "core/xlsx/date_time.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_scanner.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

using Kind = CellStore::Kind;
using Cell = CellStore::Cell;
using Row = CellStore::Row;

// Succeeds only if the whole text is a number. Malformed or out-of-range text leaves `out` as it
// was, which lets callers preset a default; but "12x" returns false with 12 already stored.
template <class T>
bool parse_number(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

bool xml_true(std::string_view v) { return v == "1" || v == "true"; }

// The result is a view into the argument's characters, so it lasts no longer than they do.
std::string_view trim(std::string_view s) {
  while (!s.empty() && is_xml_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_xml_space(s.back())) s.remove_suffix(1);
  return s;
}

// Column number of a cell reference ("AB12" gives 28); 0 when it has no letters, past kMaxColumns
// when it has too many.
std::uint32_t column_of_reference(std::string_view ref) {
  std::uint32_t col = 0;
  for (char c : ref) {
    std::uint32_t digit = 0;
    if (c >= 'A' && c <= 'Z') digit = static_cast<std::uint32_t>(c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') digit = static_cast<std::uint32_t>(c - 'a' + 1);
    else if (c == '$') continue;
    else break;
    // Letters are digits of base 26 with A as 1: "AB" gives 1, then 1 * 26 + 2 = 28. The cap keeps
    // a long run of letters from overflowing while still leaving a value the column check refuses.
    col = std::min(col * 26 + digit, kMaxColumns + 1);
  }
  return col;
}

// Text of an inline string (<is>): its <t> and the <t> of its runs, phonetic runs left out.
void read_inline_string(XmlScanner& scanner, std::string& out) {
  if (scanner.self_closing()) return;
  int depth = 1;
  // Depth at which the current <t> was opened; -1 matches no depth, so text outside a <t> is
  // dropped.
  int text_depth = -1;
  while (depth > 0) {
    switch (scanner.next()) {
      case XmlScanner::Token::start_tag:
        if (scanner.local_name() == "rPh" || scanner.local_name() == "phoneticPr") {
          if (!scanner.self_closing()) scanner.skip_element();
          break;
        }
        if (scanner.self_closing()) break;
        ++depth;
        if (scanner.local_name() == "t") text_depth = depth;
        break;
      case XmlScanner::Token::end_tag:
        if (depth == text_depth) text_depth = -1;
        --depth;
        break;
      case XmlScanner::Token::text:
        if (text_depth == depth) scanner.append_text(out);
        break;
      case XmlScanner::Token::end_of_document: throw FormatError("Повреждённая строка листа");
    }
  }
  decode_spreadsheet_escapes(out);
}

// Date of an ISO 8601 text ("2024-01-05T10:30:00"), as a serial number.
double iso_to_serial(std::string_view text, bool date1904) {
  DateTime d;
  int* fields[] = {&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second};
  std::size_t field = 0, i = 0;
  // Each run of digits fills the next field and the one character after it is skipped, whatever it
  // is. "2024-01-05" sets year, month and day and leaves the time fields at their defaults; a
  // fraction after the seconds is ignored, as all six fields are taken by then.
  while (i < text.size() && field < std::size(fields)) {
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j == i) break;
    parse_number(text.substr(i, j - i), *fields[field++]);
    i = j + 1;
  }
  return to_serial(d, date1904);
}

// What a <c> element holds besides its attributes.
struct CellContent {
  std::string type;  // the t attribute
  std::string value;
  bool has_value = false;
  bool has_formula = false;
  std::string formula_text;
  std::string formula_attributes;
  bool has_inline = false;
  std::string inline_text;

  // Must run before each cell's attributes are read, or a cell without a type or value would
  // inherit those of the cell before.
  void clear() {
    type.clear();
    value.clear();
    formula_text.clear();
    formula_attributes.clear();
    inline_text.clear();
    has_value = has_formula = has_inline = false;
  }
};

// Serves one pass over one sheet. It holds references to the source and the store, so both must
// outlive it.
class SheetDataReader {
 public:
  SheetDataReader(const SheetDataSource& source, CellStore& store)
      : source_(source), store_(store), scanner_(source.xml) {}

  void read() {
    // A self-closing or absent element means an empty sheet, not an error.
    if (scanner_.next() != XmlScanner::Token::start_tag || scanner_.self_closing()) return;
    for (;;) {
      const auto token = scanner_.next();
      if (token == XmlScanner::Token::end_of_document) fail("Повреждённые данные листа ");
      if (token == XmlScanner::Token::end_tag) break;  // </sheetData>
      if (token != XmlScanner::Token::start_tag) continue;
      // Other elements are skipped whole; otherwise their end tags would be taken for
      // </sheetData>.
      if (scanner_.local_name() == "row") read_row();
      else if (!scanner_.self_closing()) scanner_.skip_element();
    }
    store_.sort_rows();
  }

 private:
  [[noreturn]] void fail(const char* what) const { throw FormatError(what + source_.part); }

  void read_row() {
    Row row = read_row_attributes();
    if (!scanner_.self_closing()) read_row_cells(row);
    // A row without cells and without attributes of its own says nothing.
    const bool plain = row.cells.empty() && !row.custom_height && !row.hidden && !row.custom_format &&
                       row.outline_level == 0 && !row.collapsed && row.height <= 0.0;
    // A style number without customFormat doesn't save an empty row, and write_sheet_rows likewise
    // writes the style only with that flag.
    if (!plain) store_.append_row(std::move(row));
  }

  Row read_row_attributes() {
    Row row;
    // A row without a number follows the one before it, the first being row 1. The attribute, when
    // readable, replaces this default.
    row.index = last_row_ + 1;
    scanner_.for_each_attribute([&](std::string_view n, std::string_view v) {
      if (n == "r") parse_number(v, row.index);
      else if (n == "ht") parse_number(v, row.height);
      else if (n == "customHeight") row.custom_height = xml_true(v);
      else if (n == "hidden") row.hidden = xml_true(v);
      else if (n == "s") parse_number(v, row.style);
      else if (n == "customFormat") row.custom_format = xml_true(v);
      else if (n == "outlineLevel") parse_number(v, row.outline_level);
      else if (n == "collapsed") row.collapsed = xml_true(v);
    });
    if (row.index < 1 || row.index > kMaxRows) fail("Неверный номер строки в листе ");
    last_row_ = row.index;
    return row;
  }

  void read_row_cells(Row& row) {
    std::uint32_t last_col = 0;
    bool sorted = true;
    for (;;) {
      const auto token = scanner_.next();
      if (token == XmlScanner::Token::end_of_document) fail("Повреждённая строка листа ");
      if (token == XmlScanner::Token::end_tag) break;  // </row>
      if (token != XmlScanner::Token::start_tag) continue;
      if (scanner_.local_name() != "c") {
        if (!scanner_.self_closing()) scanner_.skip_element();
        continue;
      }
      Cell cell = read_cell_attributes(last_col + 1);
      // A repeated column also counts as unsorted. For columns 2, 4, 3 the third cell sets this,
      // since 3 <= 4; the stable sort then keeps cells of the same column in file order.
      if (cell.col <= last_col) sorted = false;
      last_col = cell.col;
      read_cell_content();
      decode_value(cell);
      // With formulas turned off the cell keeps just its stored value, and one that had only a
      // formula becomes empty and may be dropped below.
      if (content_.has_formula && source_.keep_formulas)
        cell.formula = store_.add_formula({content_.formula_text, content_.formula_attributes, false});
      const bool bare = cell.kind == Kind::empty && cell.formula == CellStore::kNoFormula && cell.style == 0;
      // Leaves before count_cell, so dropped cells don't use up the cap. last_col has already
      // moved on, so a following cell without a reference still gets the right column.
      if (bare && !(source_.merges && source_.merges->containing({row.index, cell.col}))) continue;
      count_cell();
      row.cells.push_back(cell);
    }
    if (!sorted)
      std::stable_sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
  }

  Cell read_cell_attributes(std::uint32_t next_col) {
    Cell cell;
    cell.col = next_col;
    content_.clear();
    scanner_.for_each_attribute([&](std::string_view n, std::string_view v) {
      if (n == "r") {
        // 0 means the reference has no letters, and the cell then stays in the column after the
        // previous one.
        if (const auto col = column_of_reference(v)) cell.col = col;
      } else if (n == "s") {
        parse_number(v, cell.style);
      } else if (n == "t") {
        content_.type.assign(v);
      }
    });
    // Catches both an excessive reference and a cell without one that follows the last column.
    if (cell.col < 1 || cell.col > kMaxColumns) fail("Неверный столбец ячейки в листе ");
    return cell;
  }

  void read_cell_content() {
    if (scanner_.self_closing()) return;
    for (;;) {
      const auto token = scanner_.next();
      if (token == XmlScanner::Token::end_of_document) fail("Повреждённая ячейка листа ");
      if (token == XmlScanner::Token::end_tag) break;  // </c>
      if (token != XmlScanner::Token::start_tag) continue;
      const auto name = scanner_.local_name();
      if (name == "v") {
        // Set even when the element is empty: with type "str" that gives an empty text, whereas a
        // missing <v> leaves the cell empty.
        content_.has_value = true;
        scanner_.read_element_text(content_.value);
      } else if (name == "f") {
        content_.has_formula = true;
        content_.formula_attributes.clear();
        // The attributes are rebuilt as markup with a leading blank, such as ` t="shared" si="0"`,
        // ready for the writer to put right after the element name. They are read before the text,
        // because reading that moves the scanner off the start tag.
        scanner_.for_each_attribute([&](std::string_view n, std::string_view v) {
          auto& out = content_.formula_attributes;
          out += ' ';
          out += n;
          out += "=\"";
          out += v;
          out += '"';
        });
        content_.formula_text.clear();
        scanner_.read_element_text(content_.formula_text);
      } else if (name == "is") {
        content_.has_inline = true;
        read_inline_string(scanner_, content_.inline_text);
      } else if (!scanner_.self_closing()) {
        scanner_.skip_element();
      }
    }
  }

  // The cell's value from its type and content.
  void decode_value(Cell& cell) {
    const std::string& type = content_.type;
    if (type == "inlineStr") {
      if (!content_.has_inline && !content_.has_value) return;
      cell.kind = Kind::inline_string;
      // An inline cell without <is> takes its text from <v>, which hasn't had its escapes decoded
      // yet.
      if (!content_.has_inline) {
        content_.inline_text = content_.value;
        decode_spreadsheet_escapes(content_.inline_text);
      }
      cell.v.index = store_.add_text(std::move(content_.inline_text));
      return;
    }
    if (!content_.has_value) return;
    // Blanks around numbers, indices and error codes don't count. The "str" branch uses the
    // untrimmed content instead, as blanks there belong to the text.
    const std::string_view value = trim(content_.value);
    if (type == "s") {
      cell.kind = Kind::shared_string;
      // Checks only that the reference is a number; an index past the end of the table shows up
      // when SharedStrings::text is asked for it.
      if (!parse_number(value, cell.v.index)) fail("Неверная ссылка на строку в листе ");
    } else if (type == "str") {
      cell.kind = Kind::formula_text;
      decode_spreadsheet_escapes(content_.value);
      cell.v.index = store_.add_text(content_.value);
    } else if (type == "e") {
      cell.kind = Kind::error;
      cell.v.index = store_.add_text(std::string(value));
    } else if (type == "b") {
      cell.kind = Kind::boolean;
      cell.v.b = xml_true(value);
    } else if (type == "d") {
      cell.kind = Kind::real;
      cell.v.d = iso_to_serial(value, source_.date1904);
    } else {
      // Taken for a missing type and for those not named above.
      decode_number(cell, value);
    }
  }

  void decode_number(Cell& cell, std::string_view number) {
    // A blank value leaves the kind as it is, so the cell counts as one without a value.
    if (number.empty()) return;
    // The spelling decides the kind: "3" is an integer, "3.0" and "3E0" are reals. Whole numbers
    // too large for the integer field fall through to the real branch.
    const bool real = number.find_first_of(".eE") != std::string_view::npos;
    if (!real && parse_number(number, cell.v.i)) {
      cell.kind = Kind::integer;
    } else if (const auto d = text::try_parse_double(number)) {
      cell.kind = Kind::real;
      cell.v.d = *d;
    } else {
      throw FormatError("Неверное число \"" + std::string(number) + "\" в листе " + source_.part);
    }
  }

  void count_cell() {
    // Exactly max_cells kept cells are accepted and the next one throws; a cap of 0 refuses the
    // first.
    if (++cells_ > source_.max_cells)
      throw SizeLimitError("Слишком много ячеек в листе " + source_.sheet_name + ": больше " +
                           std::to_string(source_.max_cells));
  }

  const SheetDataSource& source_;
  CellStore& store_;
  XmlScanner scanner_;
  CellContent content_;
  std::uint32_t last_row_ = 0;
  std::uint64_t cells_ = 0;
};

}  // namespace

void read_sheet_data(const SheetDataSource& source, CellStore& store) { SheetDataReader(source, store).read(); }

}  // namespace velto::xlsx
