/*
 * Turns sections, paragraphs and tables into a content tree of Nodes and carries a note from
 * initialisation to export. Sections collect items until build copies them, subsections included,
 * into one map per section. A note must be initialised before sections are added, and export
 * requires both the generated flag and a passed validation. Paragraph input goes through
 * make_paragraph_item when it is added and again when the section is built, so both steps have to
 * agree on the known keys.
 */
#include "domain/explanatory_notes/core/base.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/error/error.h"
#include "domain/explanatory_notes/core/exceptions.h"

namespace velto::notes {
namespace {

// A flag missing from this list is dropped from mapping items, so any new item flag has to be
// added here to reach the built tree.
constexpr const char* kItemFlags[] = {"heading_no_numbering", "heading_indent_like_paragraph", "caption_style",
                                      "list_number", "list_continue"};

bool ends_enumeration(char c) { return c == ' ' || c == '.' || c == ';'; }

}  // namespace

// ---- TableBase ----

void TableBase::add_header(const std::vector<std::string>& new_headers) { headers = new_headers; }

void TableBase::add_row(const Node::List& row_data) {
  // Without headers a row of any length is accepted, and headers set later do not recheck the rows
  // already stored.
  if (!headers.empty() && row_data.size() != headers.size())
    throw ValueError(fmt::format("Длина строки {} не соответствует количеству заголовков {}", row_data.size(),
                                 headers.size()));
  rows.push_back(Node(row_data));
}

// The formatter receives the current style along with the table, and its result replaces that
// style.
void TableBase::apply_formatting(IFormatter& formatter) { style = formatter.apply_style(*this, style); }

Node TableBase::to_dict() const {
  Node header_list = Node::list();
  for (const auto& header : headers) header_list.push_back(header);
  return Node::map({{"caption", caption}, {"headers", header_list}, {"rows", Node(rows)}, {"style", style}});
}

// ---- SectionBase ----

Node make_paragraph_item(const Node& input, bool bold, bool italic) {
  if (!input.is_map()) return Node::map({{"text", input.to_text()}, {"bold", bold}, {"italic", italic}});
  const Node* text = input.find("text");
  // A mapping without "text" becomes an item with empty text instead of failing.
  Node item = Node::map({{"text", text ? text->to_text() : std::string()},
                         {"bold", input.get("bold").truthy()},
                         {"italic", input.get("italic").truthy()}});
  // Copied as given, without a range check; only add_heading clamps the level.
  if (const Node* level = input.find("heading_level")) item.set("heading_level", *level);
  for (const char* flag : kItemFlags)
    if (input.get(flag).truthy()) item.set(flag, true);
  return item;
}

// The level is stored unchecked, which lets landscape_page_section use 5 although
// set_heading_level stops at 3.
SectionBase::SectionBase(std::string title, int heading_level, SectionOptions options)
    : title(std::move(title)),
      heading_level(heading_level),
      page_break_before(options.page_break_before),
      orientation(std::move(options.orientation)),
      orientation_after(std::move(options.orientation_after)),
      heading_no_numbering(options.heading_no_numbering),
      heading_alignment(std::move(options.heading_alignment)),
      heading_number_value(options.heading_number_value) {}

void SectionBase::set_title(const std::string& new_title) { title = new_title; }

void SectionBase::set_heading_level(int level) {
  if (level < 1 || level > 3)
    throw ValueError(fmt::format("Уровень заголовка должен быть 1, 2 или 3, получено: {}", level));
  heading_level = level;
}

void SectionBase::add_paragraph(const Node& text, bool bold, bool italic) {
  // Only one level of list is unpacked: a list nested inside it becomes a single item holding its
  // text form. An empty list adds nothing.
  if (text.is_list()) {
    for (const Node& piece : text.as_list()) paragraphs.push_back(make_paragraph_item(piece, bold, italic));
    return;
  }
  paragraphs.push_back(make_paragraph_item(text, bold, italic));
}

void SectionBase::add_heading(const std::string& text, int level, bool numbering, bool indent_like_paragraph) {
  // Out-of-range levels are clamped, not refused: 0 becomes 1 and 7 becomes 5.
  Node item = Node::map({{"text", text}, {"bold", false}, {"italic", false}, {"heading_level", std::clamp(level, 1, 5)}});
  if (!numbering) item.set("heading_no_numbering", true);
  if (indent_like_paragraph) item.set("heading_indent_like_paragraph", true);
  paragraphs.push_back(std::move(item));
}

void SectionBase::append_to_last_paragraph(const std::string& text) {
  if (paragraphs.empty()) {
    paragraphs.push_back(make_paragraph_item(Node(text)));
    return;
  }
  Node& last = paragraphs.back();
  // Only the text changes, so the added part takes on the bold, italic and heading settings of the
  // item it joins.
  last.set("text", last.text_at("text") + text);
}

void SectionBase::add_table(std::shared_ptr<ITable> table) { tables.emplace_back(std::move(table)); }
void SectionBase::add_table(Node table_item) { tables.emplace_back(std::move(table_item)); }
void SectionBase::add_image(const Node& image) { images.push_back(image); }
void SectionBase::add_subsection(std::shared_ptr<SectionBase> subsection) { subsections.push_back(std::move(subsection)); }

Node SectionBase::build() const {
  Node items = Node::list();
  // Normalised again because paragraphs is a public list that callers can fill directly. Items
  // that already have the known form come out unchanged.
  for (const Node& paragraph : paragraphs) items.push_back(make_paragraph_item(paragraph));
  Node table_items = Node::list();
  for (const TableEntry& table : tables) {
    // A table object is converted only now, so changes made to it after add_table still show; a
    // ready table item is copied as it stands.
    if (const auto* object = std::get_if<std::shared_ptr<ITable>>(&table))
      table_items.push_back((*object)->to_dict());
    else
      table_items.push_back(std::get<Node>(table));
  }
  Node built_subsections = Node::list();
  for (const auto& subsection : subsections) built_subsections.push_back(subsection->build());

  Node entry = Node::map({{"title", title},
                          {"heading_level", heading_level},
                          {"paragraphs", items},
                          {"tables", table_items},
                          {"images", Node(images)},
                          {"subsections", built_subsections}});
  // Optional keys are written only when set, so a reader of the tree must treat a missing key as
  // the default.
  if (page_break_before) entry.set("page_break_before", true);
  if (orientation) entry.set("orientation", *orientation);
  if (orientation_after) entry.set("orientation_after", *orientation_after);
  if (heading_no_numbering) entry.set("heading_no_numbering", true);
  if (heading_alignment) entry.set("heading_alignment", *heading_alignment);
  if (heading_number_value) entry.set("heading_number_value", *heading_number_value);
  return entry;
}

std::string SectionBase::to_string() const { return "Раздел: " + title; }

// ---- ExplanatoryNoteBase ----

ExplanatoryNoteBase::~ExplanatoryNoteBase() {
  // The pointer is null when no factory was set or initialize never ran.
  if (data_source) data_source->disconnect();
}

void ExplanatoryNoteBase::initialize(std::shared_ptr<const BaseNoteConfig> new_config) {
  // Checked before any member changes, so a refused configuration leaves the note as it was.
  if (!new_config || new_config->data_source.empty())
    throw DataSourceError("Источник данных отсутствует в конфигурации");
  // Read before the move below, which leaves new_config null.
  const Node fields = new_config->to_dict();
  config = std::move(new_config);
  metadata = Node::map({{"title", fields.contains("title") ? fields.text_at("title") : "Пояснительная записка"},
                        {"project", fields.text_at("project")},
                        {"region", fields.text_at("region")}});
  // The factory has to be assigned before initialize is called; without one the note gets no data
  // source but still counts as initialised.
  if (class_data_source) data_source = class_data_source(config->data_source);
  _is_initialized = true;
}

void ExplanatoryNoteBase::add_section(std::shared_ptr<ISection> section) {
  if (!_is_initialized) throw NoteNotInitializedError("Записка должна быть инициализирована до добавления разделов");
  sections.push_back(std::move(section));
}

bool ExplanatoryNoteBase::validate() const {
  return _is_initialized && !sections.empty() && !metadata.text_at("title").empty();
}

void ExplanatoryNoteBase::require_exportable() const {
  // Tested first, so a note that is neither generated nor valid reports the missing generation. No
  // method of this class sets the flag, so a derived note has to.
  if (!_is_generated) throw NoteNotInitializedError("Записка должна быть сгенерирована до экспорта");
  if (!validate()) throw ValidationError("Записка не прошла валидацию");
}

Node ExplanatoryNoteBase::content_with(const std::vector<std::shared_ptr<ISection>>& ordered_sections) const {
  Node built = Node::list();
  // The sections are built in the order given, which lets a caller reorder them without touching
  // the stored list.
  for (const auto& section : ordered_sections) built.push_back(section->build());
  return Node::map({{"metadata", metadata}, {"sections", built}});
}

std::filesystem::path ExplanatoryNoteBase::export_(IExporter& exporter, const std::filesystem::path& output_path) {
  require_exportable();
  return exporter.export_(content_with(sections), output_path);
}

std::vector<std::string> ExplanatoryNoteBase::add_punctuation(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Works on a copy and strips any run of trailing spaces, dots and semicolons before adding the
    // new ending. The lines "a.; " and "b;" become "a;" and "b."; an empty line ends up as the
    // bare mark.
    std::string line = lines[i];
    while (!line.empty() && ends_enumeration(line.back())) line.pop_back();
    out.push_back(line + (i + 1 == lines.size() ? "." : ";"));
  }
  return out;
}

std::shared_ptr<SectionBase> landscape_page_section(bool portrait_after) {
  SectionOptions options;
  options.page_break_before = true;
  options.orientation = "landscape";
  if (portrait_after) options.orientation_after = "portrait";
  return std::make_shared<SectionBase>("", 5, options);
}

}  // namespace velto::notes
