/*
 * Carries out the workbook operations on the list of sheet entries held by WorkbookCore. A method
 * finds an entry by name or position, checks the request, then edits the list and marks the
 * structure as changed. The active sheet and the sheet-bound defined names refer to an entry's
 * uid, not its position, so reordering leaves them intact. Pointers and references to entries
 * point into a vector and must not be used after an insertion or removal.
 */
#include "core/xlsx/workbook.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/utf8.h"
#include "core/xlsx/names.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xml_dom.h"

namespace velto::xlsx {

// The test for an empty name must come first, since front and back need at least one character.
// The length is not taken in bytes: 31 Cyrillic letters fill 62 bytes and still pass.
void check_sheet_name(std::string_view name) {
  const std::string text(name);
  if (name.empty()) throw ValueError("Имя листа не задано");
  if (text::utf8_length(name) > 31) throw ValueError("Имя листа \"" + text + "\" длиннее 31 символа");
  if (name.find_first_of(":\\/?*[]") != std::string_view::npos)
    throw ValueError("Имя листа \"" + text + "\" содержит недопустимый символ (: \\ / ? * [ ])");
  if (name.front() == '\'' || name.back() == '\'')
    throw ValueError("Имя листа \"" + text + "\" не может начинаться или заканчиваться апострофом");
}

Workbook::Workbook() = default;
// The core points back to its Workbook, so every move has to redirect owner, or it would keep the
// address of the old object. The source is left without a core and can then only be destroyed or
// assigned to.
Workbook::Workbook(Workbook&& other) noexcept : core_(std::move(other.core_)) {
  if (core_) core_->owner = this;
}
Workbook& Workbook::operator=(Workbook&& other) noexcept {
  core_ = std::move(other.core_);
  if (core_) core_->owner = this;
  return *this;
}
// Defined here because the header only declares WorkbookCore, and unique_ptr needs the complete
// type to delete it.
Workbook::~Workbook() = default;

Workbook Workbook::create() {
  Workbook wb;
  wb.core_ = WorkbookCore::create();
  // The address stays right on return: either wb is built in the caller's place or the move
  // constructor updates owner.
  wb.core_->owner = &wb;
  return wb;
}

Workbook Workbook::open(const std::filesystem::path& path, const OpenOptions& options) {
  Workbook wb;
  wb.core_ = WorkbookCore::open(path, options);
  wb.core_->owner = &wb;
  return wb;
}

void Workbook::save(const std::filesystem::path& path) { core_->save(path); }

std::size_t Workbook::sheet_count() const { return core_->sheets.size(); }

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> out;
  for (const auto& e : core_->sheets) out.push_back(e.name);
  return out;
}

bool Workbook::has_sheet(std::string_view name) const { return core_->find_entry(name) != nullptr; }

// Compares the names exactly, so letter case counts.
std::optional<std::size_t> Workbook::sheet_index(std::string_view name) const {
  for (std::size_t i = 0; i < core_->sheets.size(); ++i)
    if (core_->sheets[i].name == name) return i;
  return std::nullopt;
}

Worksheet& Workbook::sheet(std::string_view name) {
  SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  return core_->worksheet(*e);
}

Worksheet& Workbook::sheet(std::size_t index) {
  if (index >= core_->sheets.size()) throw IndexError("В книге нет листа с номером " + std::to_string(index));
  return core_->worksheet(core_->sheets[index]);
}

// Both checks come before the change, so a rejected name leaves the workbook as it was. Names are
// compared case-folded: "DATA" is refused next to "Data".
Worksheet& Workbook::add_sheet(std::string_view name, std::optional<std::size_t> position) {
  check_sheet_name(name);
  const std::string folded = text::casefold(name);
  for (const auto& e : core_->sheets)
    if (text::casefold(e.name) == folded) throw ValueError("Лист \"" + std::string(name) + "\" уже есть в книге");
  return *core_->add_entry(std::string(name), position).sheet;
}

// Removes the entry and adds a new one in its place. All that must survive is copied first,
// because remove_sheet erases the entry that old points to.
Worksheet& Workbook::replace_sheet(std::string_view name) {
  SheetEntry* old = core_->find_entry(name);
  if (!old) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  const std::size_t position = static_cast<std::size_t>(old - core_->sheets.data());
  const SheetState state = old->state;
  const std::uint32_t sheet_id = old->sheet_id;
  const bool was_active = core_->active_uid == old->uid;
  const std::string sheet_name = old->name;
  remove_sheet(name);
  SheetEntry& fresh = core_->add_entry(sheet_name, position);
  fresh.state = state;
  fresh.sheet_id = sheet_id;
  // remove_sheet has passed the active mark to the first remaining sheet, so it is handed back
  // here.
  if (was_active) core_->active_uid = fresh.uid;
  return *fresh.sheet;
}

void Workbook::remove_sheet(std::string_view name) {
  SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  // Copied because the uid is still needed after the entry is gone.
  const std::size_t uid = e->uid;
  core_->package.edit_relationships(core_->workbook_part()).remove(e->relationship_id);
  std::erase_if(core_->defined_names, [&](const DefinedName& n) { return n.sheet_uid == uid; });
  core_->sheets.erase(core_->sheets.begin() + (e - core_->sheets.data()));
  // Falls back to the first remaining sheet; with none left the old uid stays, and active_sheet
  // answers 0.
  if (core_->active_uid == uid && !core_->sheets.empty()) core_->active_uid = core_->sheets.front().uid;
  core_->structure_changed = true;
  core_->content_removed = true;
}

// The position counts in the list without the moved sheet. Moving A to 2 in A, B, C, D leaves B,
// C, D and gives B, C, A, D; a position of 99 is cut to 3, the end.
void Workbook::move_sheet(std::string_view name, std::size_t position) {
  SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  SheetEntry moved = std::move(*e);
  core_->sheets.erase(core_->sheets.begin() + (e - core_->sheets.data()));
  position = std::min(position, core_->sheets.size());
  core_->sheets.insert(core_->sheets.begin() + static_cast<std::ptrdiff_t>(position), std::move(moved));
  core_->structure_changed = true;
}

void Workbook::rename_sheet(std::string_view name, std::string_view new_name) {
  SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  check_sheet_name(new_name);
  const std::string folded = text::casefold(new_name);
  // The sheet itself is skipped, so a rename may change letter case only, as from "data" to
  // "Data".
  for (const auto& other : core_->sheets)
    if (&other != e && text::casefold(other.name) == folded)
      throw ValueError("Лист \"" + std::string(new_name) + "\" уже есть в книге");
  e->name = std::string(new_name);
  core_->structure_changed = true;
}

SheetState Workbook::sheet_state(std::string_view name) const {
  const SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  return e->state;
}

void Workbook::set_sheet_state(std::string_view name, SheetState state) {
  SheetEntry* e = core_->find_entry(name);
  if (!e) throw KeyError("Лист \"" + std::string(name) + "\" не найден в книге");
  // Only a change from visible to another state needs the count. It still includes this sheet, so
  // 1 means that no other is visible.
  if (state != SheetState::visible && e->state == SheetState::visible) {
    const auto visible = std::count_if(core_->sheets.begin(), core_->sheets.end(),
                                       [](const SheetEntry& s) { return s.state == SheetState::visible; });
    if (visible <= 1) throw ValueError("Нельзя скрыть единственный видимый лист книги");
  }
  e->state = state;
  core_->structure_changed = true;
  if (state == SheetState::visible || e->kind != SheetKind::worksheet) return;
  // A hidden sheet must not stay selected, or spreadsheet programs open it grouped with the active one.
  Worksheet& ws = core_->worksheet(*e);
  ws.ensure_structure();
  const auto it = ws.fragments_.find("sheetViews");
  // The fragment is held either as a parsed document or as text, and both are searched as text.
  // Only a match leads to edit_fragment, so an unselected sheet keeps its views unedited.
  const bool selected = it != ws.fragments_.end() &&
                        (it->second.doc ? node_to_xml(it->second.doc->document_element()) : it->second.xml)
                                .find("tabSelected=\"1\"") != std::string::npos;
  if (selected) {
    auto& doc = ws.edit_fragment("sheetViews", "<sheetViews/>");
    // A sheet can have several views, so the mark is removed from each; pugixml ignores a missing
    // attribute.
    for (auto view : doc.document_element().children()) view.remove_attribute("tabSelected");
  }
}

// Turns the stored uid into a position, or 0 when no sheet carries it.
std::size_t Workbook::active_sheet() const {
  for (std::size_t i = 0; i < core_->sheets.size(); ++i)
    if (core_->sheets[i].uid == core_->active_uid) return i;
  return 0;
}

void Workbook::set_active_sheet(std::size_t index) {
  if (index >= core_->sheets.size()) throw IndexError("В книге нет листа с номером " + std::to_string(index));
  core_->active_uid = core_->sheets[index].uid;
  core_->structure_changed = true;
}

Style Workbook::style(StyleId id) const { return core_->styles().style(id); }
// Adding an equal style again returns the same id, and ids given out earlier stay valid because
// formats are only appended.
StyleId Workbook::add_style(const Style& style) { return core_->styles().intern(style); }
bool Workbook::date1904() const { return core_->date1904; }

}  // namespace velto::xlsx
