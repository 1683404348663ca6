// Reading a worksheet part: first its elements (cheap), then its cells when they are used.

#include <algorithm>
#include <cstdint>

#include "core/text/number_parse.h"
#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/sheet_data_reader.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_scanner.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Highest priority of the conditional-formatting rules of an element as written.
int highest_priority(const std::string& raw) {
  // Searches the raw text instead of parsing it, and returns 0 when no priority is found. Rules
  // with priorities 3 and 12 give 12.
  int highest = 0;
  for (std::size_t at = raw.find("priority=\""); at != std::string::npos; at = raw.find("priority=\"", at + 1)) {
    const std::size_t begin = at + 10;
    const std::size_t end = raw.find('"', begin);
    if (end == std::string::npos) break;
    // Values that are not integers are passed over. The clamp makes the result fit an int:
    // 3000000000 counts as 2147483647 and a negative value as 0.
    if (const auto value = text::try_parse_int(std::string_view(raw).substr(begin, end - begin)))
      highest = std::max<std::int64_t>(highest, std::clamp<std::int64_t>(*value, 0, INT32_MAX));
  }
  return highest;
}

}  // namespace

void Worksheet::ensure_structure() const {
  if (!structure_loaded_) load_structure();
}

void Worksheet::ensure_cells() const {
  // The structure comes first because it finds the <sheetData> text and the merges that load_cells
  // passes on. It also marks the cells as loaded when the sheet has no such element.
  ensure_structure();
  if (!cells_loaded_) load_cells();
}

// Walks once over the root's children and sorts them by how they are used later: small elements to
// edit become fragments, columns, merges and table links are read into the model, and the rest is
// kept as text with its rank. For <sheetData> only the position is noted, which leaves the costly
// part to load_cells.
void Worksheet::load_structure() const {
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
    // The prefix keeps its colon: "x:worksheet" gives "x:". Without a colon it stays empty.
    if (colon != std::string_view::npos) prefix_ = std::string(name.substr(0, colon + 1));
  }
  // A root without children ends in "/>". It is turned into an open start tag, so that elements
  // can be written after it.
  if (scanner.self_closing()) {
    root_tag_.erase(root_tag_.size() - 2);
    root_tag_ += '>';
  } else {
    int last_rank = -1;
    for (;;) {
      const auto token = scanner.next();
      // Each child is skipped through to its own end, so the first end tag met here is the root's.
      if (token == XmlScanner::Token::end_tag || token == XmlScanner::Token::end_of_document) break;
      if (token != XmlScanner::Token::start_tag) continue;
      // Noted before skip_element, which moves the scanner on to the end of the element; the two
      // positions together enclose the whole element.
      const std::size_t begin = scanner.token_begin();
      const std::string name(scanner.local_name());
      std::string_view r_id;
      if (name == "drawing" || name == "legacyDrawing") scanner.raw_attribute("id", r_id);
      if (name == "drawing") features_.drawing_relationship = std::string(r_id);
      if (name == "legacyDrawing") features_.legacy_drawing_relationship = std::string(r_id);
      if (!scanner.self_closing()) scanner.skip_element();
      if (name == "sheetData") {
        data_begin = begin;
        data_end = scanner.token_end();
        last_rank = worksheet_element_rank(name);
        continue;
      }
      std::string raw = xml.substr(begin, scanner.token_end() - begin);
      int rank = worksheet_element_rank(name);
      // An element not in the list takes the rank of the last listed one before it, so it keeps
      // its place: after mergeCells (14) it also gets 14. Before the first listed element the rank
      // is -1.
      if (rank < 0) rank = last_rank;
      else last_rank = rank;

      // The two drawing elements are not kept as text, since their relationship ids were stored
      // above and may change when charts or comments are written.
      if (name == "dimension" || name == "drawing" || name == "legacyDrawing") {
        if (name == "dimension") fragments_["dimension"].xml = std::move(raw);
      } else if (is_worksheet_fragment(name)) {
        fragments_[name].xml = std::move(raw);
      } else if (name == "cols") {
        read_columns(raw);
      } else if (name == "mergeCells") {
        const auto doc = parse_xml(raw, "mergeCells");
        for (auto node : doc.document_element().children())
          if (local_name(node) == "mergeCell") merges_.add(CellRangeRef::parse(attribute(node, "ref").value()));
      } else if (name == "tableParts") {
        const auto doc = parse_xml(raw, "tableParts");
        for (auto node : doc.document_element().children())
          if (local_name(node) == "tablePart") features_.table_relationships.emplace_back(attribute(node, "id").value());
      } else {
        // The maximum covers all conditional-formatting elements of the sheet, while each element
        // itself is still kept as written.
        if (name == "conditionalFormatting") features_.max_priority = std::max(features_.max_priority, highest_priority(raw));
        pieces_.push_back({rank, std::move(raw)});
      }
    }
  }
  // The view is taken from source_xml_ after the move, because moving a string may change where
  // its characters lie. Positions, unlike views into `xml`, stay valid across it.
  if (data_end > data_begin) {
    source_xml_ = std::move(xml);
    raw_sheet_data_ = std::string_view(source_xml_).substr(data_begin, data_end - data_begin);
  } else {
    // With no <sheetData> there is nothing to read, so load_cells is not needed.
    cells_loaded_ = true;
  }
  if (!features_.drawing_relationship.empty()) {
    // Charts are counted by the drawing's relationships, without parsing the drawing itself.
    if (auto drawing = core_->package.target_of(part_, features_.drawing_relationship))
      features_.existing_charts = core_->package.relationships(*drawing).of_kind("chart").size();
  }
}

// Columns are kept as the runs the file gives, so that a run over all columns costs one entry.
void Worksheet::read_columns(const std::string& raw) const {
  const auto doc = parse_xml(raw, "cols");
  for (auto node : doc.document_element().children()) {
    if (local_name(node) != "col") continue;
    ColumnFormat c;
    // The width is set only if the attribute is there, which keeps a column without a width apart
    // from one with a width of 0.
    if (auto w = attribute(node, "width")) c.width = attribute_double(node, "width");
    c.style = attribute_uint(node, "style");
    c.hidden = attribute_bool(node, "hidden");
    c.best_fit = attribute_bool(node, "bestFit");
    c.custom_width = attribute_bool(node, "customWidth");
    c.collapsed = attribute_bool(node, "collapsed");
    c.outline_level = static_cast<std::uint8_t>(attribute_uint(node, "outlineLevel"));
    // Keeps the run within the sheet's columns: min 0 becomes 1, and a max beyond kMaxColumns is
    // cut to it. A missing max means a run of one column.
    const unsigned min = std::max(1u, attribute_uint(node, "min", 1));
    const unsigned max = std::min(kMaxColumns, attribute_uint(node, "max", min));
    columns_.assign(min, max, c);
  }
}

void Worksheet::load_cells() const {
  SheetDataSource source;
  // This is a view into source_xml_, so that string has to stay untouched until read_sheet_data
  // returns.
  source.xml = raw_sheet_data_;
  source.part = part_;
  source.sheet_name = name();
  source.keep_formulas = !core_->data_only;
  source.date1904 = core_->date1904;
  source.max_cells = core_->max_cells_per_sheet;
  source.merges = &merges_;
  // A sheet that fails to read stays unread (and fails again on the next use) rather than half read.
  CellStore cells;
  read_sheet_data(source, cells);
  cells_ = std::move(cells);
  cells_loaded_ = true;
  // The text read from the package is freed once its cells are in the model.
  raw_sheet_data_ = {};
  // Swapping with a temporary releases the buffer, whereas clear() may keep its capacity. The view
  // into it is reset first so that it does not dangle.
  std::string().swap(source_xml_);
}

void Worksheet::load_comments() const {
  features_.comments_loaded = true;
  ensure_structure();
  // External targets and parts absent from the package are passed over, so such a link just yields
  // no comments.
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
      // An author index outside the list leaves the author empty instead of failing the load.
      if (author < authors.size()) comment.author = authors[author];
      for (auto t : c.select_nodes(".//*")) {
        const auto node = t.node();
        // A text may be split into formatted runs, which are joined in document order: "Hello "
        // and "world" give "Hello world". Phonetic hints (rPh) are left out, as they are not part
        // of the text. Run formats are not kept.
        if (local_name(node) == "t" && local_name(node.parent()) != "rPh") comment.text += node.text().get();
      }
      decode_spreadsheet_escapes(comment.text);
      features_.comments.push_back(std::move(comment));
    }
  }
}

}  // namespace velto::xlsx
