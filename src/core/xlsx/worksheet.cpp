/*
 * Reads and edits one sheet: cell values, formulas, formats, merges, rows, columns and the other
 * XML pieces of its part. Content is loaded on demand through ensure_structure and ensure_cells,
 * so reading methods call one of them before looking at members. Edits go through touch, which
 * marks the sheet dirty; save skips sheets that are not. Texts, styles and the date system belong
 * to the shared WorkbookCore, so cells hold just indexes and style ids.
 */
#include "core/xlsx/worksheet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/error/error.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/xml_dom.h"

namespace velto::xlsx {
namespace {

// Rows and columns count from 1, and both limits are themselves valid.
void check_cell(CellRef cell) {
  if (cell.row < 1 || cell.row > kMaxRows || cell.col < 1 || cell.col > kMaxColumns)
    throw IndexError("Ячейка вне листа: строка " + std::to_string(cell.row) + ", столбец " + std::to_string(cell.col));
}

// Gives generated elements the namespace prefix of the sheet they go into.
void add_prefix(pugi::xml_node node, const std::string& prefix) {
  if (prefix.empty()) return;
  // Walks the siblings as well as the children, so one call on the root covers the whole tree. The
  // prefix includes its colon: "x:" turns pane into x:pane, while names that already have a colon
  // are left alone.
  for (auto n = node; n; n = n.next_sibling()) {
    if (n.type() != pugi::node_element) continue;
    if (std::string_view(n.name()).find(':') == std::string_view::npos) n.set_name((prefix + n.name()).c_str());
    add_prefix(n.first_child(), prefix);
  }
}

}  // namespace

Worksheet::Worksheet(WorkbookCore& core, std::size_t entry_uid, std::string part, bool is_new)
    : core_(&core), uid_(entry_uid), part_(std::move(part)) {
  if (is_new) {
    // A new sheet has no part to read, so it counts as loaded from the start; otherwise the first
    // access would look for it in the package. Being dirty makes save write it even when it stays
    // empty.
    structure_loaded_ = cells_loaded_ = features_.comments_loaded = true;
    dirty_ = true;
    root_tag_ = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    fragments_["sheetViews"].xml = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    fragments_["sheetFormatPr"].xml = "<sheetFormatPr defaultRowHeight=\"15\"/>";
    fragments_["pageMargins"].xml =
        "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
  }
}

Worksheet::~Worksheet() = default;

// Looked up by uid on every call, so a rename shows at once; after the sheet is removed from the
// workbook this throws KeyError.
const std::string& Worksheet::name() const { return core_->entry(uid_).name; }
Workbook& Worksheet::workbook() { return *core_->owner; }
const Workbook& Worksheet::workbook() const { return *core_->owner; }
SheetState Worksheet::state() const { return core_->entry(uid_).state; }
void Worksheet::set_state(SheetState state) { core_->owner->set_sheet_state(name(), state); }

void Worksheet::touch() {
  // Loading comes first: if it throws, the sheet is not marked dirty.
  ensure_structure();
  dirty_ = true;
}

void Worksheet::stream_rows(RowProducer next) {
  ensure_cells();
  // Streaming needs a sheet without any rows, including rows that hold just a height. The check
  // comes before touch, so a refusal leaves the sheet unchanged.
  if (!cells_.rows().empty()) throw ValueError("Строки листа " + name() + " уже заданы: лист не может получать их потоком");
  touch();
  row_producer_ = std::move(next);
}

// ---- rows and cells ----------------------------------------------------------------------------

const CellStore& Worksheet::cells() const {
  ensure_cells();
  return cells_;
}

const Worksheet::Row* Worksheet::find_row(std::uint32_t row) const { return cells().find_row(row); }

Worksheet::Row& Worksheet::row_for_write(std::uint32_t row) {
  ensure_cells();
  return cells_.row_for_write(row);
}

const Worksheet::Cell* Worksheet::find_cell(CellRef cell) const { return cells().find_cell(cell); }

Worksheet::Cell& Worksheet::cell_for_write(CellRef cell) {
  check_cell(cell);
  touch();
  ensure_cells();
  return cells_.cell_for_write(cell);
}

bool Worksheet::has_cell(CellRef cell) const { return find_cell(cell) != nullptr; }

// Turns the stored form into the public one. Dates are stored as serial numbers and recognised by
// the cell's format, so the same 45000 is a number or a date depending on its style. Style 0 is
// taken as not a date without asking the style sheet.
CellValue Worksheet::cell_value(const Cell& cell) const {
  switch (cell.kind) {
    case Kind::empty: return {};
    case Kind::boolean: return cell.v.b;
    case Kind::integer:
      if (cell.style && core_->styles().is_date(cell.style))
        return from_serial(static_cast<double>(cell.v.i), core_->date1904);
      return cell.v.i;
    case Kind::real:
      if (cell.style && core_->styles().is_date(cell.style)) return from_serial(cell.v.d, core_->date1904);
      return cell.v.d;
    case Kind::shared_string: return core_->strings().text(cell.v.index);
    // Errors come back as their text, such as "#NUM!".
    case Kind::inline_string:
    case Kind::error:
    case Kind::formula_text: return cells_.text(cell.v.index);
  }
  return {};
}

CellValue Worksheet::value(CellRef cell) const {
  const Cell* c = find_cell(cell);
  return c ? cell_value(*c) : CellValue{};
}

// The one place where values enter cells. It removes any formula first, so a plain value replaces
// it, and it leaves the cell's style alone except for dates.
void Worksheet::store_value(Cell& cell, const CellValue& value) {
  cells_.drop_formula(cell);
  struct Visitor {
    Worksheet& ws;
    Cell& c;
    void operator()(std::monostate) const { c.kind = Kind::empty; }
    void operator()(bool b) const {
      c.kind = Kind::boolean;
      c.v.b = b;
    }
    void operator()(std::int64_t i) const {
      c.kind = Kind::integer;
      c.v.i = i;
    }
    void operator()(double d) const {
      // A sheet cannot store NaN or infinity as a number: NaN leaves the cell empty, and either
      // infinity becomes the error #NUM!.
      if (std::isnan(d)) {
        c.kind = Kind::empty;
      } else if (std::isinf(d)) {
        c.kind = Kind::error;
        c.v.index = ws.cells_.add_text("#NUM!");
      } else {
        c.kind = Kind::real;
        c.v.d = d;
      }
    }
    void operator()(const std::string& s) const {
      c.kind = Kind::shared_string;
      c.v.index = ws.core_->strings().intern(s);
    }
    void operator()(const DateTime& d) const {
      c.kind = Kind::real;
      c.v.d = to_serial(d, ws.core_->date1904);
      auto& styles = ws.core_->styles();
      // A date format already on the cell is kept. Otherwise just the number format changes, so
      // font, fill and borders stay; without it the cell would show a bare serial number.
      if (!styles.is_date(c.style)) {
        Style style = styles.style(c.style);
        style.number_format = d.has_time() ? "yyyy-mm-dd h:mm:ss" : "yyyy-mm-dd";
        c.style = styles.intern(style);
      }
    }
  };
  std::visit(Visitor{*this, cell}, value);
}

void Worksheet::set_value(CellRef cell, const CellValue& value) { store_value(cell_for_write(cell), value); }

std::optional<std::string> Worksheet::formula(CellRef cell) const {
  const Cell* c = find_cell(cell);
  if (!c || c->formula == kNoFormula) return std::nullopt;
  return cells_.formula(c->formula).text;
}

void Worksheet::set_formula(CellRef cell, std::string_view formula) {
  // Formula text is stored without its leading sign: "=A1+B1" becomes "A1+B1". One sign is removed
  // at most.
  if (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
  Cell& c = cell_for_write(cell);
  // Drops the old formula and value, so the cell has no value until save runs WorkbookFormulas.
  // This must come before add_formula, or it would drop the new formula too.
  store_value(c, CellValue{});
  c.formula = cells_.add_formula({std::string(formula), {}, true});
  core_->formulas_added = true;
}

void Worksheet::append_row(std::span<const CellValue> values, StyleId style, std::uint32_t first_col) {
  touch();
  const std::uint32_t row_index = max_row() + 1;
  // The last column is checked before the row is created, so a row that is too wide adds nothing.
  // Three values from column 2 end at column 4; with no values, first_col itself is checked.
  check_cell({row_index, first_col + static_cast<std::uint32_t>(values.empty() ? 0 : values.size() - 1)});
  Row& row = row_for_write(row_index);
  row.cells.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Cells go straight to the end of the new row in ascending column order, with no lookup for
    // each one. The style is set before the value, so that a date can adapt it.
    Cell& c = row.cells.emplace_back();
    c.col = first_col + static_cast<std::uint32_t>(i);
    c.style = style;
    store_value(c, values[i]);
  }
}

void Worksheet::for_each_cell(const std::function<void(CellRef, const CellValue&)>& fn) const {
  // Visits existing records, including empty ones that hold just a format. The callback must not
  // add cells or rows, since the loops run over the live storage.
  for (const auto& row : cells().rows())
    for (const auto& c : row.cells) fn(CellRef{row.index, c.col}, cell_value(c));
}

std::uint32_t Worksheet::max_row() const { return cells().max_row(); }
std::uint32_t Worksheet::max_col() const { return cells().max_col(); }

// ---- formats -------------------------------------------------------------------------------------

StyleId Worksheet::style_id(CellRef cell) const {
  const Cell* c = find_cell(cell);
  // A cell without a record has style 0, the default.
  return c ? c->style : 0;
}

void Worksheet::set_style_id(CellRef cell, StyleId style) { cell_for_write(cell).style = style; }

Style Worksheet::style(CellRef cell) const { return core_->styles().style(style_id(cell)); }

void Worksheet::set_style(CellRef cell, const Style& style) { set_style_id(cell, core_->styles().intern(style)); }

void Worksheet::update_style(const CellRangeRef& block, const std::function<void(Style&)>& change) {
  check_cell(block.first);
  check_cell(block.last);
  touch();
  auto& styles = core_->styles();
  // Maps each style found to its changed form, so change runs once per distinct style: a block of
  // 1000 cells with two styles calls it twice. The callback should depend on the style alone, not
  // on the cell.
  std::unordered_map<StyleId, StyleId> changed;
  for (std::uint32_t r = block.first.row; r <= block.last.row; ++r) {
    for (std::uint32_t col = block.first.col; col <= block.last.col; ++col) {
      // Creates a record for cells that have none, so a format covers the blank cells of the block
      // too.
      Cell& c = cell_for_write({r, col});
      auto it = changed.find(c.style);
      if (it == changed.end()) {
        Style s = styles.style(c.style);
        change(s);
        it = changed.emplace(c.style, styles.intern(s)).first;
      }
      c.style = it->second;
    }
  }
}

// ---- merged cells -------------------------------------------------------------------------------

void Worksheet::merge(const CellRangeRef& block) {
  check_cell(block.first);
  check_cell(block.last);
  touch();
  // A single cell is not a merge and is ignored.
  if (block.first == block.last) return;
  // Checked before adding, so a rejected block leaves the existing merges as they were.
  if (const CellRangeRef* other = merges_.overlapping(block))
    throw ValueError("Объединение " + block.to_string() + " пересекается с объединением " + other->to_string());
  merges_.add(block);
  if (row_producer_) return;  // rows written already are gone, later ones not there yet
  // The covered cells keep only their formats, as in spreadsheet programs; they get records, so that
  // they count in the used range and can carry borders.
  for (std::uint32_t r = block.first.row; r <= block.last.row; ++r)
    for (std::uint32_t col = block.first.col; col <= block.last.col; ++col)
      if (!(CellRef{r, col} == block.first)) store_value(cell_for_write({r, col}), CellValue{});
}

void Worksheet::unmerge(const CellRangeRef& block) {
  touch();
  merges_.remove(block);
}

const std::vector<CellRangeRef>& Worksheet::merged_ranges() const {
  ensure_structure();
  return merges_.blocks();
}

bool Worksheet::is_merge_covered(CellRef cell) const {
  ensure_structure();
  const CellRangeRef* block = merges_.containing(cell);
  // The top left cell carries the value of the block and does not count as covered: in A1:B2, B1
  // gives true and A1 false.
  return block && !(block->first == cell);
}

// ---- rows and columns -----------------------------------------------------------------------------

void Worksheet::set_row_height(std::uint32_t row, double points) {
  check_cell({row, 1});
  touch();
  Row& r = row_for_write(row);
  r.height = points;
  // Marks the height as set by hand, in contrast to one worked out from the contents.
  r.custom_height = true;
}

std::optional<double> Worksheet::row_height(std::uint32_t row) const {
  const Row* r = find_row(row);
  // A height of zero or less means none was set, even if the row has a record for its cells or
  // hidden flag.
  if (!r || r->height <= 0.0) return std::nullopt;
  return r->height;
}

void Worksheet::set_row_hidden(std::uint32_t row, bool hidden) {
  check_cell({row, 1});
  touch();
  row_for_write(row).hidden = hidden;
}

bool Worksheet::row_hidden(std::uint32_t row) const {
  const Row* r = find_row(row);
  return r && r->hidden;
}

void Worksheet::set_column_width(std::uint32_t col, double width) {
  check_cell({1, col});
  touch();
  auto& c = columns_.edit(col);
  c.width = width;
  c.custom_width = true;
}

std::optional<double> Worksheet::column_width(std::uint32_t col) const {
  ensure_structure();
  const ColumnFormat* c = columns_.find(col);
  // A column may have a record without a width, for example when it was just hidden; that gives
  // nullopt as well.
  return c ? c->width : std::nullopt;
}

void Worksheet::set_column_hidden(std::uint32_t col, bool hidden) {
  check_cell({1, col});
  touch();
  columns_.edit(col).hidden = hidden;
}

bool Worksheet::column_hidden(std::uint32_t col) const {
  ensure_structure();
  const ColumnFormat* c = columns_.find(col);
  return c && c->hidden;
}

// ---- fragments ----------------------------------------------------------------------------------------

Worksheet::Fragment& Worksheet::fragment(std::string_view name) {
  ensure_structure();
  auto it = fragments_.find(name);
  // A missing piece is created empty, so the caller gets a usable reference even for a name the
  // sheet did not have.
  if (it == fragments_.end()) it = fragments_.emplace(std::string(name), Fragment{}).first;
  return it->second;
}

pugi::xml_document& Worksheet::edit_fragment(std::string_view name, std::string_view empty_xml) {
  touch();
  Fragment& f = fragment(name);
  // The stored text is parsed on the first edit; later calls return the same tree, so changes add
  // up and empty_xml no longer matters.
  if (!f.doc) {
    f.doc = std::make_unique<pugi::xml_document>();
    load_xml(*f.doc, f.xml.empty() ? empty_xml : std::string_view(f.xml), name);
    // Just the supplied template needs the prefix; text taken from the sheet already has it.
    if (f.xml.empty()) add_prefix(f.doc->document_element(), prefix_);
  }
  return *f.doc;
}

}  // namespace velto::xlsx
