// Reading a worksheet part: first its elements (cheap), then its cells when they are used.

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_scanner.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

template <class T>
bool parse_number(std::string_view text, T& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && ptr == text.data() + text.size();
}

bool xml_true(std::string_view v) { return v == "1" || v == "true"; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_xml_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_xml_space(s.back())) s.remove_suffix(1);
  return s;
}

// Column number of a cell reference ("AB12" gives 28); 0 when it has no letters.
std::uint32_t column_of_reference(std::string_view ref) {
  std::uint32_t col = 0;
  for (char c : ref) {
    if (c >= 'A' && c <= 'Z') col = col * 26 + static_cast<std::uint32_t>(c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') col = col * 26 + static_cast<std::uint32_t>(c - 'a' + 1);
    else if (c != '$') break;
  }
  return col;
}

// Text of an inline string (<is>): its <t> and the <t> of its runs, phonetic runs left out.
void read_inline_string(XmlScanner& scanner, std::string& out) {
  if (scanner.self_closing()) return;
  int depth = 1;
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
  while (i < text.size() && field < std::size(fields)) {
    std::size_t j = i;
    while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
    if (j == i) break;
    parse_number(text.substr(i, j - i), *fields[field++]);
    i = j + 1;
  }
  return to_serial(d, date1904);
}

}  // namespace

void Worksheet::ensure_structure() const {
  if (!structure_loaded_) const_cast<Worksheet*>(this)->load_structure();
}

void Worksheet::ensure_cells() const {
  ensure_structure();
  if (!cells_loaded_) const_cast<Worksheet*>(this)->load_cells();
}

void Worksheet::load_structure() {
  structure_loaded_ = true;
  std::string xml = core_->package.take(part_);
  std::size_t data_begin = 0, data_end = 0;
  XmlScanner scanner(xml);
  while (scanner.next() != XmlScanner::Token::start_tag)
    if (scanner.token() == XmlScanner::Token::end_of_document) throw FormatError("Пустой лист " + part_);
  root_tag_ = xml.substr(scanner.token_begin(), scanner.token_end() - scanner.token_begin());
  {
    const auto name = scanner.name();
    const auto colon = name.find(':');
    if (colon != std::string_view::npos) prefix_ = std::string(name.substr(0, colon + 1));
  }
  if (scanner.self_closing()) {
    root_tag_.erase(root_tag_.size() - 2);
    root_tag_ += '>';
  } else {
    int last_rank = -1;
    for (;;) {
      const auto token = scanner.next();
      if (token == XmlScanner::Token::end_tag || token == XmlScanner::Token::end_of_document) break;
      if (token != XmlScanner::Token::start_tag) continue;
      const std::size_t begin = scanner.token_begin();
      const std::string name(scanner.local_name());
      std::string_view r_id;
      if (name == "drawing" || name == "legacyDrawing") scanner.raw_attribute("id", r_id);
      if (name == "drawing") drawing_relationship_ = std::string(r_id);
      if (name == "legacyDrawing") legacy_drawing_relationship_ = std::string(r_id);
      if (!scanner.self_closing()) scanner.skip_element();
      if (name == "sheetData") {
        data_begin = begin;
        data_end = scanner.token_end();
        last_rank = worksheet_element_rank(name);
        continue;
      }
      std::string raw = xml.substr(begin, scanner.token_end() - begin);
      int rank = worksheet_element_rank(name);
      if (rank < 0) rank = last_rank;
      else last_rank = rank;

      if (name == "dimension" || name == "drawing" || name == "legacyDrawing") {
        if (name == "dimension") fragments_["dimension"].xml = std::move(raw);
      } else if (is_worksheet_fragment(name)) {
        fragments_[name].xml = std::move(raw);
      } else if (name == "cols") {
        const auto doc = parse_xml(raw, "cols");
        for (auto node : doc.document_element().children()) {
          if (local_name(node) != "col") continue;
          Column c;
          if (auto w = attribute(node, "width")) c.width = w.as_double();
          c.style = attribute_uint(node, "style");
          c.hidden = attribute_bool(node, "hidden");
          c.best_fit = attribute_bool(node, "bestFit");
          c.custom_width = attribute_bool(node, "customWidth");
          c.collapsed = attribute_bool(node, "collapsed");
          c.outline_level = static_cast<std::uint8_t>(attribute_uint(node, "outlineLevel"));
          const unsigned min = std::max(1u, attribute_uint(node, "min", 1));
          const unsigned max = std::min(kMaxColumns, attribute_uint(node, "max", min));
          for (unsigned i = min; i <= max; ++i) columns_[i] = c;
        }
      } else if (name == "mergeCells") {
        const auto doc = parse_xml(raw, "mergeCells");
        for (auto node : doc.document_element().children())
          if (local_name(node) == "mergeCell") merges_.add(CellRangeRef::parse(attribute(node, "ref").value()));
      } else if (name == "tableParts") {
        const auto doc = parse_xml(raw, "tableParts");
        for (auto node : doc.document_element().children())
          if (local_name(node) == "tablePart") table_relationships_.emplace_back(attribute(node, "id").value());
      } else {
        if (name == "conditionalFormatting") {
          for (std::size_t at = raw.find("priority=\""); at != std::string::npos; at = raw.find("priority=\"", at + 1))
            max_priority_ = std::max(max_priority_, std::atoi(raw.c_str() + at + 10));
        }
        pieces_.push_back({rank, std::move(raw)});
      }
    }
  }
  if (data_end > data_begin) {
    source_xml_ = std::move(xml);
    raw_sheet_data_ = std::string_view(source_xml_).substr(data_begin, data_end - data_begin);
  } else {
    cells_loaded_ = true;
  }
  if (!drawing_relationship_.empty()) {
    if (auto drawing = core_->package.target_of(part_, drawing_relationship_))
      existing_charts_ = core_->package.relationships(*drawing).of_kind("chart").size();
  }
}

void Worksheet::load_cells() {
  cells_loaded_ = true;
  // The text read from the package is freed once its cells are in the model.
  struct Release {
    Worksheet& ws;
    ~Release() {
      ws.raw_sheet_data_ = {};
      std::string().swap(ws.source_xml_);
    }
  } release{*this};
  const std::string_view xml = raw_sheet_data_;
  XmlScanner scanner(xml);
  if (scanner.next() != XmlScanner::Token::start_tag || scanner.self_closing()) return;

  const bool keep_formulas = !core_->data_only;
  std::uint32_t last_row = 0;
  bool rows_sorted = true;
  std::string value_text, type, formula_text, formula_attributes;
  for (;;) {
    const auto token = scanner.next();
    if (token == XmlScanner::Token::end_of_document) throw FormatError("Повреждённые данные листа " + part_);
    if (token == XmlScanner::Token::end_tag) break;  // </sheetData>
    if (token != XmlScanner::Token::start_tag) continue;
    if (scanner.local_name() != "row") {
      if (!scanner.self_closing()) scanner.skip_element();
      continue;
    }
    Row row;
    row.index = last_row + 1;
    scanner.for_each_attribute([&](std::string_view n, std::string_view v) {
      if (n == "r") parse_number(v, row.index);
      else if (n == "ht") parse_number(v, row.height);
      else if (n == "customHeight") row.custom_height = xml_true(v);
      else if (n == "hidden") row.hidden = xml_true(v);
      else if (n == "s") parse_number(v, row.style);
      else if (n == "customFormat") row.custom_format = xml_true(v);
      else if (n == "outlineLevel") parse_number(v, row.outline_level);
      else if (n == "collapsed") row.collapsed = xml_true(v);
    });
    if (row.index < 1 || row.index > kMaxRows) throw FormatError("Неверный номер строки в листе " + part_);
    if (row.index <= last_row) rows_sorted = false;
    last_row = row.index;
    if (!scanner.self_closing()) {
      std::uint32_t last_col = 0;
      bool cells_sorted = true;
      for (;;) {
        const auto t = scanner.next();
        if (t == XmlScanner::Token::end_of_document) throw FormatError("Повреждённая строка листа " + part_);
        if (t == XmlScanner::Token::end_tag) break;  // </row>
        if (t != XmlScanner::Token::start_tag) continue;
        if (scanner.local_name() != "c") {
          if (!scanner.self_closing()) scanner.skip_element();
          continue;
        }
        Cell cell;
        cell.col = last_col + 1;
        type.clear();
        scanner.for_each_attribute([&](std::string_view n, std::string_view v) {
          if (n == "r") {
            if (const auto col = column_of_reference(v)) cell.col = col;
          } else if (n == "s") {
            parse_number(v, cell.style);
          } else if (n == "t") {
            type.assign(v);
          }
        });
        if (cell.col < 1 || cell.col > kMaxColumns) throw FormatError("Неверный столбец ячейки в листе " + part_);
        if (cell.col <= last_col) cells_sorted = false;
        last_col = cell.col;
        value_text.clear();
        bool has_value = false, has_formula = false;
        std::string inline_text;
        bool has_inline = false;
        if (!scanner.self_closing()) {
          for (;;) {
            const auto ct = scanner.next();
            if (ct == XmlScanner::Token::end_of_document) throw FormatError("Повреждённая ячейка листа " + part_);
            if (ct == XmlScanner::Token::end_tag) break;  // </c>
            if (ct != XmlScanner::Token::start_tag) continue;
            const auto child_name = scanner.local_name();
            if (child_name == "v") {
              has_value = true;
              scanner.read_element_text(value_text);
            } else if (child_name == "f") {
              has_formula = true;
              formula_attributes.clear();
              scanner.for_each_attribute([&](std::string_view n, std::string_view v) {
                formula_attributes += ' ';
                formula_attributes += n;
                formula_attributes += "=\"";
                formula_attributes += v;
                formula_attributes += '"';
              });
              formula_text.clear();
              scanner.read_element_text(formula_text);
            } else if (child_name == "is") {
              has_inline = true;
              read_inline_string(scanner, inline_text);
            } else if (!scanner.self_closing()) {
              scanner.skip_element();
            }
          }
        }
        auto local_text = [&](std::string text) {
          cell.v.index = static_cast<std::uint32_t>(texts_.size());
          texts_.push_back(std::move(text));
        };
        if (type == "s") {
          if (has_value) {
            cell.kind = Kind::shared_string;
            if (!parse_number(trim(value_text), cell.v.index))
              throw FormatError("Неверная ссылка на строку в листе " + part_);
          }
        } else if (type == "inlineStr") {
          if (has_inline || has_value) {
            cell.kind = Kind::inline_string;
            if (!has_inline) {
              inline_text = value_text;
              decode_spreadsheet_escapes(inline_text);
            }
            local_text(std::move(inline_text));
          }
        } else if (type == "str") {
          if (has_value) {
            cell.kind = Kind::formula_text;
            decode_spreadsheet_escapes(value_text);
            local_text(value_text);
          }
        } else if (type == "e") {
          if (has_value) {
            cell.kind = Kind::error;
            local_text(std::string(trim(value_text)));
          }
        } else if (type == "b") {
          if (has_value) {
            cell.kind = Kind::boolean;
            cell.v.b = xml_true(trim(value_text));
          }
        } else if (type == "d") {
          if (has_value) {
            cell.kind = Kind::real;
            cell.v.d = iso_to_serial(trim(value_text), core_->date1904);
          }
        } else if (has_value) {
          const auto number = trim(value_text);
          if (!number.empty()) {
            const bool real = number.find_first_of(".eE") != std::string_view::npos;
            if (!real && parse_number(number, cell.v.i)) {
              cell.kind = Kind::integer;
            } else if (parse_number(number, cell.v.d)) {
              cell.kind = Kind::real;
            } else {
              const std::string copy(number);
              char* end = nullptr;
              cell.v.d = std::strtod(copy.c_str(), &end);
              if (end == copy.c_str() || *end != '\0') throw FormatError("Неверное число \"" + copy + "\" в листе " + part_);
              cell.kind = Kind::real;
            }
          }
        }
        if (has_formula && keep_formulas) {
          cell.formula = static_cast<std::uint32_t>(formulas_.size());
          formulas_.push_back({formula_text, formula_attributes});
        }
        row.cells.push_back(cell);
      }
      if (!cells_sorted)
        std::stable_sort(row.cells.begin(), row.cells.end(), [](const Cell& a, const Cell& b) { return a.col < b.col; });
    }
    rows_.push_back(std::move(row));
  }
  if (!rows_sorted)
    std::stable_sort(rows_.begin(), rows_.end(), [](const Row& a, const Row& b) { return a.index < b.index; });
}

void Worksheet::load_comments() {
  comments_loaded_ = true;
  ensure_structure();
  for (const auto* r : core_->package.relationships(part_).of_kind("comments")) {
    if (r->external) continue;
    const auto part = resolve_target(part_, r->target);
    if (!core_->package.exists(part)) continue;
    const auto doc = parse_xml(core_->package.read(part), "comments");
    core_->package.release(part);
    std::vector<std::string> authors;
    for (auto a : child(doc.document_element(), "authors").children())
      if (local_name(a) == "author") authors.emplace_back(a.text().get());
    for (auto c : child(doc.document_element(), "commentList").children()) {
      if (local_name(c) != "comment") continue;
      Comment comment;
      comment.cell = CellRef::parse(attribute(c, "ref").value());
      const unsigned author = attribute_uint(c, "authorId");
      if (author < authors.size()) comment.author = authors[author];
      for (auto t : c.select_nodes(".//*")) {
        const auto node = t.node();
        if (local_name(node) == "t" && local_name(node.parent()) != "rPh") comment.text += node.text().get();
      }
      decode_spreadsheet_escapes(comment.text);
      comments_.push_back(std::move(comment));
    }
  }
}

}  // namespace velto::xlsx
