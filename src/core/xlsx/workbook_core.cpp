/*
 * Keeps the package, sheet list, defined names, styles and shared strings of a workbook together
 * and turns them back into a file. Opening or creating fills this state from workbook.xml; styles
 * and shared strings are parsed on first request, and a Worksheet object is made when its entry is
 * first used. Flags such as structure_changed and formulas_added tell save what to rewrite. Saving
 * has a fixed order: formula values, changed sheets, shared strings, styles, the workbook part,
 * then the bytes on disk. Local names and the active tab refer to sheets by uid, not by position.
 */
#include "core/xlsx/workbook_core.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/case.h"
#include "core/xlsx/blank_workbook.h"
#include "core/xlsx/names.h"
#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/workbook_formulas.h"
#include "core/xlsx/xlsx_error.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// A part made in one piece when the package writes it, after the parts before it were produced.
Package::ChunkProducer workbook_core_made_late(std::function<std::string()> make) {
  return [make = std::move(make), done = false](std::string& chunk) mutable {
    // The first call appends the whole text and returns true, the second returns false to end the
    // stream, so make runs once, at the moment the package asks for the part.
    if (done) return false;
    chunk += make();
    return done = true;
  };
}

// Order of the elements of a workbook part.
constexpr std::string_view kWorkbookElements[] = {
    "fileVersion", "fileSharing", "workbookPr",   "workbookProtection", "bookViews",  "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
    "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};

// Position of an element in the list above, or -1 when it is not listed: bookViews gives 4, sheets
// 5.
int workbook_rank(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kWorkbookElements)); ++i)
    if (kWorkbookElements[i] == name) return i;
  return -1;
}

// The workbook child of that name, created at its place in the element order when absent.
pugi::xml_node workbook_child(pugi::xml_node root, std::string_view name, const std::string& prefix) {
  if (auto existing = child(root, name)) return existing;
  const int rank = workbook_rank(name);
  const std::string full = prefix + std::string(name);
  for (auto node : root.children()) {
    // Elements of rank -1 do not stop the search. With sheets (5) and calcPr (9) present, a new
    // definedNames (8) goes in before calcPr; when nothing ranks higher, it is appended at the
    // end.
    const int r = workbook_rank(local_name(node));
    if (r > rank) return root.insert_child_before(full.c_str(), node);
  }
  return root.append_child(full.c_str());
}

// Finds the prefix the root already binds to the relationships namespace, so that xmlns:rel gives
// "rel". Without such a binding it declares xmlns:r on the root, so the call can change the
// document.
std::string relationships_prefix(pugi::xml_node root) {
  for (auto a : root.attributes()) {
    std::string_view name = a.name();
    if (name.substr(0, 6) == "xmlns:" && std::string_view(a.value()) == ns::relationships)
      return std::string(name.substr(6));
  }
  root.append_attribute("xmlns:r").set_value(std::string(ns::relationships).c_str());
  return "r";
}

}  // namespace

WorkbookCore::WorkbookCore() : package(Package::create()) {}

std::unique_ptr<WorkbookCore> WorkbookCore::create() {
  auto core = std::make_unique<WorkbookCore>();
  core->workbook_part_ = "xl/workbook.xml";
  core->workbook_doc_ = std::make_unique<pugi::xml_document>();
  load_xml(*core->workbook_doc_, blank::workbook_xml, "workbook.xml");
  // open() finds the workbook part by following this package-level relationship, so the file could
  // not be read back without it.
  core->package.edit_relationships("").add(ns::relationship_type("officeDocument"), core->workbook_part_);
  core->package.content_types().set_override(core->workbook_part_, content_type::workbook);
  core->package.write("xl/theme/theme1.xml", std::string(blank::theme_xml), blank::theme_content_type);
  core->package.edit_relationships(core->workbook_part_)
      .add(ns::relationship_type("theme"), relative_target(core->workbook_part_, "xl/theme/theme1.xml"));
  core->styles_ = Stylesheet::blank();
  // The workbook part is not in the package yet; the flag makes save write it even if nothing else
  // changes.
  core->structure_changed = true;
  // The new package has no tables, so there is nothing to scan.
  core->tables_collected_ = true;
  return core;
}

std::unique_ptr<WorkbookCore> WorkbookCore::open(const std::filesystem::path& path, const OpenOptions& options) {
  auto core = std::make_unique<WorkbookCore>();
  core->package = Package::open(path, options.limits);
  core->data_only = options.data_only;
  core->max_cells_per_sheet = options.limits.max_cells_per_sheet;
  const auto documents = core->package.relationships("").of_kind("officeDocument");
  if (documents.empty()) throw FormatError("В файле нет книги (нет связи officeDocument)");
  // The part name comes from the relationship, so a workbook stored under another path than
  // xl/workbook.xml opens too.
  core->workbook_part_ = resolve_target("", documents.front()->target);
  core->load_workbook_part();
  return core;
}

void WorkbookCore::load_workbook_part() {
  // The tree stays in memory after loading: write_workbook_part edits it in place, so elements
  // this code does not handle are kept on saving.
  workbook_doc_ = std::make_unique<pugi::xml_document>();
  load_xml(*workbook_doc_, package.read(workbook_part_), "workbook.xml");
  package.release(workbook_part_);
  const auto root = workbook_doc_->document_element();
  date1904 = attribute_bool(child(root, "workbookPr"), "date1904");

  const auto& rels = package.relationships(workbook_part_);
  for (auto node : child(root, "sheets").children()) {
    if (local_name(node) != "sheet") continue;
    SheetEntry e;
    // Uids count up from 1 in the order of the list and are not reused, so a uid held for a
    // removed sheet cannot come to mean another one.
    e.uid = next_uid_++;
    e.name = attribute(node, "name").value();
    e.sheet_id = attribute_uint(node, "sheetId");
    e.relationship_id = attribute(node, "id").value();
    const std::string_view state = attribute(node, "state").value();
    e.state = state == "hidden" ? SheetState::hidden : state == "veryHidden" ? SheetState::very_hidden : SheetState::visible;
    const Relationship* r = rels.find(e.relationship_id);
    if (!r) throw FormatError("Лист \"" + e.name + "\" ссылается на несуществующую связь");
    const auto kind = ns::relationship_kind(r->type);
    e.kind = kind == "worksheet" ? SheetKind::worksheet : kind == "chartsheet" ? SheetKind::chartsheet : SheetKind::other;
    e.part = resolve_target(workbook_part_, r->target);
    // Just worksheets must have their part; chartsheets and other kinds are listed without this
    // check, and worksheet() refuses them later.
    if (e.kind == SheetKind::worksheet && !package.exists(e.part))
      throw FormatError("В книге нет части листа \"" + e.name + "\"");
    sheets.push_back(std::move(e));
  }
  if (sheets.empty()) throw FormatError("В книге нет листов");

  for (auto node : child(root, "definedNames").children()) {
    if (local_name(node) != "definedName") continue;
    DefinedName n;
    n.name = attribute(node, "name").value();
    n.text = node.text().get();
    if (auto local = attribute(node, "localSheetId")) {
      const auto index = local.as_uint();
      // localSheetId is a position in the sheet list. It is turned into a uid so that the name
      // follows its sheet when the order changes. With 3 sheets the valid values are 0 to 2, and a
      // name with a higher one is left out.
      if (index >= sheets.size()) continue;
      n.sheet_uid = sheets[index].uid;
    }
    for (auto a : node.attributes()) {
      const std::string_view an = a.name();
      if (an == "name" || an == "localSheetId") continue;
      // Builds markup that write_workbook_part pastes into a tag, such as a space followed by
      // hidden="1". Values are escaped again because parsing has decoded them.
      n.other_attributes += " " + std::string(an) + "=\"";
      append_escaped_attribute(n.other_attributes, a.value());
      n.other_attributes += '"';
    }
    defined_names.push_back(std::move(n));
  }
  const auto view = child(child(root, "bookViews"), "workbookView");
  const unsigned active = attribute_uint(view, "activeTab", 0);
  // An activeTab beyond the list falls back to the first sheet; the list is known to be non-empty
  // here.
  active_uid = sheets[active < sheets.size() ? active : 0].uid;

  // Just the part names are noted here; the contents are parsed by styles() and strings(). An
  // empty name means the workbook has no such part, and saving then adds one when it is needed.
  if (const auto styles = rels.of_kind("styles"); !styles.empty())
    styles_part_ = resolve_target(workbook_part_, styles.front()->target);
  if (const auto strings = rels.of_kind("sharedStrings"); !strings.empty())
    strings_part_ = resolve_target(workbook_part_, strings.front()->target);
}

Stylesheet& WorkbookCore::styles() {
  if (!styles_) {
    if (!styles_part_.empty() && package.exists(styles_part_)) {
      styles_ = Stylesheet::parse(package.read(styles_part_));
      package.release(styles_part_);
    } else {
      styles_ = Stylesheet::blank();
      // A relationship may name a part the package does not have. Clearing the name makes save
      // treat it as absent and write a new part with its own relationship.
      styles_part_.clear();
    }
  }
  return *styles_;
}

// Loaded on first use like styles(). Cells hold indexes into this table, so once it is loaded the
// same object must serve the whole workbook.
SharedStrings& WorkbookCore::strings() {
  if (!strings_) {
    if (!strings_part_.empty() && package.exists(strings_part_)) {
      strings_ = SharedStrings::parse(package.read(strings_part_));
      package.release(strings_part_);
    } else {
      strings_ = SharedStrings{};
      strings_part_.clear();
    }
  }
  return *strings_;
}

SheetEntry& WorkbookCore::entry(std::size_t uid) {
  for (auto& e : sheets)
    if (e.uid == uid) return e;
  throw KeyError("Лист удалён из книги");
}

// Shares the lookup and its KeyError with the other overload, which changes nothing itself.
const SheetEntry& WorkbookCore::entry(std::size_t uid) const { return const_cast<WorkbookCore*>(this)->entry(uid); }

// Compares names exactly, letter case included, and returns nullptr when no sheet matches.
SheetEntry* WorkbookCore::find_entry(std::string_view name) {
  for (auto& e : sheets)
    if (e.name == name) return &e;
  return nullptr;
}

Worksheet& WorkbookCore::worksheet(SheetEntry& e) {
  if (e.kind != SheetKind::worksheet) throw TypeError("Лист \"" + e.name + "\" не является листом с ячейками");
  // The object gets the uid, not the address of the entry: entries move in memory when the sheets
  // vector grows or is reordered.
  if (!e.sheet) e.sheet.reset(new Worksheet(*this, e.uid, e.part, false));
  return *e.sheet;
}

// The pattern must contain "{}", which is replaced by the lowest free number from 1 up. With
// sheet1.xml in the package, "xl/worksheets/sheet{}.xml" gives sheet2.xml, and the next call gives
// sheet3.xml even before the first is saved.
std::string WorkbookCore::fresh_part(std::string_view pattern) {
  const auto marker = pattern.find("{}");
  for (int n = 1;; ++n) {
    std::string name =
        std::string(pattern.substr(0, marker)) + std::to_string(n) + std::string(pattern.substr(marker + 2));
    if (!package.exists(name) && !reserved_parts_.count(name)) {
      reserved_parts_.insert(name);
      return name;
    }
  }
}

// The returned reference points into the sheets vector, so it is valid until that list next
// changes.
SheetEntry& WorkbookCore::add_entry(std::string name, std::optional<std::size_t> position) {
  SheetEntry e;
  e.uid = next_uid_++;
  e.name = std::move(name);
  // The new sheetId is one above the highest in use: ids 1 and 5 give 6. Gaps are not filled.
  for (const auto& other : sheets) e.sheet_id = std::max(e.sheet_id, other.sheet_id);
  ++e.sheet_id;
  e.part = fresh_part("xl/worksheets/sheet{}.xml");
  e.relationship_id = package.edit_relationships(workbook_part_)
                          .add(ns::relationship_type("worksheet"), relative_target(workbook_part_, e.part));
  e.sheet.reset(new Worksheet(*this, e.uid, e.part, true));
  // A position past the end is cut to the end; no position means append.
  const std::size_t at = position ? std::min(*position, sheets.size()) : sheets.size();
  if (sheets.empty()) active_uid = e.uid;
  structure_changed = true;
  return *sheets.insert(sheets.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
}

// Scans the package once, on the first reservation. Later reservations rely on the set and the
// maximum id being kept up to date by the two reserve methods.
void WorkbookCore::collect_tables() {
  if (tables_collected_) return;
  tables_collected_ = true;
  for (const auto& part : package.part_names()) {
    if (package.content_types().type_of(part) != content_type::table) continue;
    const auto doc = parse_xml(package.read(part), "table");
    package.release(part);
    const auto root = doc.document_element();
    table_names_.insert(text::casefold(attribute(root, "name").value()));
    table_names_.insert(text::casefold(attribute(root, "displayName").value()));
    max_table_id_ = std::max(max_table_id_, attribute_uint(root, "id"));
  }
  // Tables and defined names share one set of names in a workbook, so a new table must avoid both.
  for (const auto& n : defined_names) table_names_.insert(text::casefold(n.name));
}

std::string WorkbookCore::reserve_table_name(std::string_view wanted) {
  collect_tables();
  std::string name(wanted);
  // Tries suffixes from 2 up. If "Sales" and "sales_2" are taken, asking for "SALES" gives
  // "SALES_3", because the comparison uses folded case while the result keeps the wanted spelling.
  for (int n = 2; table_names_.count(text::casefold(name)); ++n) name = std::string(wanted) + "_" + std::to_string(n);
  table_names_.insert(text::casefold(name));
  return name;
}

std::uint32_t WorkbookCore::reserve_table_id() {
  collect_tables();
  // Incremented before it is returned: a workbook whose highest table id is 7 gives 8, one without
  // tables gives 1.
  return ++max_table_id_;
}

std::string WorkbookCore::quoted_sheet_name(std::string_view name) {
  std::string out = "'";
  for (char c : name) {
    out += c;
    // An apostrophe inside the name is doubled, as formula syntax requires: Don't becomes
    // 'Don''t'.
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

void WorkbookCore::drop_calc_chain() {
  auto& rels = package.edit_relationships(workbook_part_);
  for (const auto* r : rels.of_kind("calcChain")) {
    // The id is copied because r refers to the relationship being removed; the loop stops after
    // it, since the remaining pointers may no longer hold after the removal.
    const std::string id = r->id;
    rels.remove(id);
    break;
  }
}

void WorkbookCore::write_shared_strings(bool late) {
  // Nothing is written if the table was never loaded. Otherwise an ordinary save writes it when it
  // has changed, or when it has texts but no part yet; a table that was loaded just for reading
  // stays as it is in the package.
  if (!strings_ || (!late && !strings_->changed() && (!strings_part_.empty() || strings_->size() == 0))) return;
  if (strings_part_.empty()) {
    strings_part_ = "xl/sharedStrings.xml";
    package.edit_relationships(workbook_part_)
        .add(ns::relationship_type("sharedStrings"), relative_target(workbook_part_, strings_part_));
  }
  if (!late) return package.write(strings_part_, strings_->to_xml(), content_type::shared_strings);
  package.write_stream(
      strings_part_, workbook_core_made_late([this] { return strings_->to_xml(); }), content_type::shared_strings, true);
}

void WorkbookCore::write_workbook_part() {
  auto root = workbook_doc_->document_element();
  const std::string prefix = prefix_of(root);
  const std::string r = relationships_prefix(root);

  // The list is rebuilt from sheets, which makes its order the tab order. Relationship ids are
  // written back unchanged, since they tie the sheets to their parts.
  auto sheets_node = workbook_child(root, "sheets", prefix);
  while (sheets_node.first_child()) sheets_node.remove_child(sheets_node.first_child());
  for (const auto& e : sheets) {
    auto node = sheets_node.append_child((prefix + "sheet").c_str());
    node.append_attribute("name").set_value(e.name.c_str());
    node.append_attribute("sheetId").set_value(e.sheet_id);
    if (e.state != SheetState::visible)
      node.append_attribute("state").set_value(e.state == SheetState::hidden ? "hidden" : "veryHidden");
    node.append_attribute((r + ":id").c_str()).set_value(e.relationship_id.c_str());
  }

  if (auto old = child(root, "definedNames")) root.remove_child(old);
  std::vector<std::pair<std::size_t, const DefinedName*>> names;
  for (const auto& n : defined_names) {
    std::size_t index = 0;
    if (n.sheet_uid) {
      const auto it = std::find_if(sheets.begin(), sheets.end(), [&](const SheetEntry& e) { return e.uid == *n.sheet_uid; });
      // A name local to a sheet that is no longer in the list is dropped.
      if (it == sheets.end()) continue;
      index = static_cast<std::size_t>(it - sheets.begin());
    }
    names.emplace_back(index, &n);
  }
  if (!names.empty()) {
    auto container = workbook_child(root, "definedNames", prefix);
    for (const auto& [index, n] : names) {
      // The saved attributes are raw markup, so the element is parsed from text. The name is set
      // afterwards through the tree, which escapes it.
      std::string xml = "<" + prefix + "definedName name=\"\"" + n->other_attributes + "/>";
      container.append_buffer(xml.data(), xml.size());
      auto node = container.last_child();
      node.attribute("name").set_value(n->name.c_str());
      // The position is worked out afresh: a name local to a sheet moved from third to first place
      // gets 0 instead of 2.
      if (n->sheet_uid) node.append_attribute("localSheetId").set_value(index);
      node.text().set(n->text.c_str());
    }
  }

  // The active tab must be a visible sheet.
  std::size_t active = 0;
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].uid == active_uid) active = i;
  if (sheets[active].state != SheetState::visible) {
    for (std::size_t i = 0; i < sheets.size(); ++i)
      if (sheets[i].state == SheetState::visible) {
        active = i;
        break;
      }
  }
  auto views = workbook_child(root, "bookViews", prefix);
  auto view = child(views, "workbookView");
  if (!view) view = views.append_child((prefix + "workbookView").c_str());
  set_attribute(view, "activeTab", std::to_string(active));
  // firstSheet is the position of the first tab shown in the tab bar, and it may not fit the new
  // sheet order.
  view.remove_attribute("firstSheet");

  if (formulas_added) {
    auto calc = workbook_child(root, "calcPr", prefix);
    // Asks spreadsheet programs to recalculate everything on opening, which also fills in formulas
    // that were left without a value.
    set_attribute(calc, "fullCalcOnLoad", "1");
  }
  package.write(workbook_part_, to_xml(*workbook_doc_), content_type::workbook);
}

void WorkbookCore::save(const std::filesystem::path& path) {
  // Both checks come before any change to the package, so a refused save leaves it untouched.
  if (sheets.empty()) throw ValueError("Нельзя сохранить книгу без листов");
  if (std::none_of(sheets.begin(), sheets.end(), [](const SheetEntry& e) { return e.state == SheetState::visible; }))
    throw ValueError("В книге должен остаться хотя бы один видимый лист");

  // Readers that never recalculate show only the values stored beside the formulas.
  if (formulas_added) WorkbookFormulas(*this).compute();
  bool content_changed = content_removed;
  bool streamed = false;
  for (auto& e : sheets) {
    if (!e.sheet || !e.sheet->dirty_) continue;
    content_changed = true;
    streamed = streamed || e.sheet->streams_rows();
    // Sheets are written before the shared strings and styles, because writing them may still add
    // entries to both.
    e.sheet->save_into_package();
  }
  // The calculation chain lists formula cells; after changes it would be stale, so spreadsheet
  // programs rebuild it.
  if (content_changed) drop_calc_chain();
  // Rows streamed while saving add texts and formats: those parts are then produced after the sheets.
  if (streamed) {
    // Both tables are loaded now, even if unused so far, because their producers dereference them
    // later without a check.
    strings();
    styles();
  }
  write_shared_strings(streamed);
  // Styles that were never loaded are left as they are in the package. A blank style sheet has no
  // part name yet, so it is written even when unchanged.
  if (styles_ && (streamed || styles_->changed() || styles_part_.empty())) {
    if (styles_part_.empty()) {
      styles_part_ = "xl/styles.xml";
      package.edit_relationships(workbook_part_)
          .add(ns::relationship_type("styles"), relative_target(workbook_part_, styles_part_));
    }
    if (streamed)
      package.write_stream(
          styles_part_, workbook_core_made_late([this] { return styles_->to_xml(); }), content_type::styles, true);
    else
      package.write(styles_part_, styles_->to_xml(), content_type::styles);
  }
  if (structure_changed || formulas_added) write_workbook_part();
  // Late producers run inside to_bytes, so errors from streamed rows surface here, before the
  // target file is written.
  fs::write_file_atomically(path, package.to_bytes());
  reserved_parts_.clear();
}

}  // namespace velto::xlsx
