/*
 * Exports the content tree of a note to a Word document. export_() opens the template or an empty
 * document, lets DocumentSetup prepare styles and lists, builds the helpers, writes title block,
 * contents and sections in order, and saves. The writing methods rely on those helpers, so they
 * can run only once export_() has created them. A section's numbering instance reaches its
 * subsections as an argument, and its heading items and later sections through
 * current_section_instance_.
 */
#include "domain/explanatory_notes/export/word/word_exporter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log/log.h"
#include "core/office/office_constants.h"
#include "core/text/number_parse.h"
#include "core/text/path_text.h"
#include "infrastructure/table_DB/calc_messages_collector.h"

namespace velto::notes {
namespace {

auto word_exporter_logger() { return log::get("velto.domain.explanatory_notes.export.word.word_exporter"); }

// A whole number from a number or a text spelling one.
std::optional<std::int64_t> whole_number(const Node& value) {
  // Booleans count as 1 and 0, and a real number loses its fraction, so 2.9 gives 2. Text that
  // does not parse, NaN and other kinds of node give no value.
  if (value.is_bool()) return value.as_bool() ? 1 : 0;
  if (value.is_int()) return value.as_int();
  // Beyond 2^53 a real holds no whole number any more, and the cast would be undefined before long.
  if (value.is_double() && std::fabs(value.as_double()) <= 0x1p53) return static_cast<std::int64_t>(value.as_double());
  if (value.is_text()) return text::try_parse_int(value.as_text());
  return std::nullopt;
}

// The fallback covers both a missing and an unreadable level. The level is not limited to a range
// here.
int level_of(const Node& item, int fallback) {
  const auto level = whole_number(item.get("heading_level"));
  return level ? static_cast<int>(*level) : fallback;
}

}  // namespace

// A missing value gives 1 silently and an unreadable one gives 1 with a warning. Numbers below 1
// are raised, so -3 also gives 1.
int read_heading_start(const Node& content) {
  const Node& metadata = content.is_map() ? content.get("metadata") : Node::null_node();
  const Node* start = metadata.find("heading_start");
  if (!start) return 1;
  const auto value = whole_number(*start);
  if (!value) {
    VLOG_WARN(word_exporter_logger(), "Некорректное значение heading_start, используется 1");
    return 1;
  }
  // The limits are applied in 64 bits before the cast, so a huge number becomes the largest int
  // and does not wrap round.
  return static_cast<int>(std::clamp<std::int64_t>(*value, 1, std::numeric_limits<int>::max()));
}

// A null pointer means default settings, which lets the other methods dereference style_settings_
// without a check.
WordExporter::WordExporter(std::shared_ptr<StyleSettings> style_settings)
    : style_settings_(style_settings ? std::move(style_settings) : std::make_shared<StyleSettings>()) {}

void WordExporter::set_template(const std::optional<std::filesystem::path>& template_path) {
  // The path is kept even if nothing exists there now, because export_() looks again and starts
  // from an empty document if the file is still missing.
  template_path_ = template_path;
  std::error_code error;
  if (template_path && !std::filesystem::exists(*template_path, error))
    VLOG_WARN(word_exporter_logger(), "Template not found: {}", text::path_text(*template_path));
}

std::optional<int> WordExporter::heading_num_id() const {
  // Empty before the first export, when no DocumentSetup exists yet.
  return setup_ ? setup_->heading_num_id() : std::nullopt;
}

std::optional<int> WordExporter::body_list_num_id() const {
  return setup_ ? setup_->body_list_num_id() : std::nullopt;
}

std::filesystem::path WordExporter::export_(const Node& content, const std::filesystem::path& output_path) {
  VLOG_INFO(word_exporter_logger(), "Exporting to {}", text::path_text(output_path));
  heading_start_from_ = read_heading_start(content);

  std::error_code error;
  if (template_path_ && std::filesystem::exists(*template_path_, error))
    document_ = std::make_unique<docx::Document>(*template_path_);
  else
    document_ = std::make_unique<docx::Document>();
  // The helpers hold references to the document, so each export creates them again after replacing
  // it. Setup has to finish before any content, since headings and lists look up its styles and
  // ids while they are written.
  setup_ = std::make_unique<DocumentSetup>(*document_, *style_settings_);
  setup_->setup(heading_start_from_);
  applier_ = std::make_unique<StyleApplier>(*document_);
  builder_ = std::make_unique<TableBuilder>(*document_, *style_settings_, *applier_);

  if (content.contains("metadata")) write_title_block(content.get("metadata"));
  write_table_of_contents();
  for (const Node& section : content.list_at("sections")) write_section(section);
  write_after_sections(content);

  // A bare file name has no directory part, so there is nothing to create.
  if (output_path.has_parent_path()) std::filesystem::create_directories(output_path.parent_path());
  SaveResult saved = save_document_safely(*document_, output_path, save_operations_);
  // A warning means the document went to a fall-back name, which the user has to be told at the
  // end of the run. The sink is optional.
  if (saved.warning && final_messages_) final_messages_->add(std::string(CATEGORY_WARNING), kNoteMessageSource, *saved.warning);
  // May differ from output_path, so callers should go on with the returned path.
  return saved.path;
}

// Does nothing here; export_() calls it between the last section and the save.
void WordExporter::write_after_sections(const Node&) {}

docx::Paragraph WordExporter::add_heading(std::string_view text, int level) {
  docx::Paragraph paragraph = document_->add_paragraph(text);
  const std::string builtin = level == 0 ? "Title" : fmt::format("Heading {}", level);
  // Sets the built-in style first. StyleApplier later replaces it for levels that have a named
  // style, so level 4 keeps "Heading 4".
  if (document_->style(builtin)) paragraph.set_style(builtin);
  return paragraph;
}

docx::Paragraph WordExporter::add_normal_paragraph(std::string_view text) {
  docx::Paragraph paragraph = document_->add_paragraph(text);
  applier_->apply_paragraph_style(paragraph, style_settings_->normal);
  return paragraph;
}

const HeadingStyle& WordExporter::heading_style_for(int level) const {
  switch (level) {
    case 1: return style_settings_->heading1;
    case 3: return style_settings_->heading3;
    case 5: return style_settings_->heading5;
    // Levels without settings of their own, such as 4, borrow those of heading 2.
    default: return style_settings_->heading2;
  }
}

// Empty entries leave no line behind, but the page break at the end is written in any case.
void WordExporter::write_title_block(const Node& metadata) {
  if (const std::string title = metadata.text_at("title"); !title.empty())
    applier_->apply_heading_style(add_heading(title, 0), style_settings_->heading0, 0);
  if (const std::string project = metadata.text_at("project"); !project.empty())
    add_normal_paragraph("Проект: " + project).format().set_alignment(docx::Alignment::center);
  std::vector<std::string> parts;
  if (const std::string author = metadata.text_at("author"); !author.empty()) parts.push_back("Автор: " + author);
  if (const std::string date = metadata.text_at("date"); !date.empty()) parts.push_back("Дата: " + date);
  // Author and date share a line with " | " between them; if only one is given, it stands alone
  // without the separator.
  if (!parts.empty()) add_normal_paragraph(parts.size() == 2 ? parts[0] + " | " + parts[1] : parts[0]);
  document_->add_page_break();
}

void WordExporter::write_table_of_contents() {
  docx::Paragraph heading = add_heading("Содержание", 1);
  // Without an instance the contents heading takes no number, so the count begins with the
  // sections. It is centred afterwards because this call sets the alignment of heading 1.
  applier_->apply_heading_style(heading, style_settings_->heading1, 1, std::nullopt);
  heading.format().set_alignment(docx::Alignment::center);

  // A Word field is a fixed sequence: begin, instruction, separator, stored result, end. The
  // placeholder is the stored result, shown until the field is updated and Word builds the real
  // contents.
  docx::Run run = document_->add_paragraph().add_run();
  run.add_field_char(docx::FieldCharType::begin);
  run.add_instruction_text(kTocInstruction);
  run.add_field_char(docx::FieldCharType::separate);
  run.add_text(kTocPlaceholder);
  run.add_field_char(docx::FieldCharType::end);
  document_->add_page_break();
}

// The numbering instance is chosen in order of precedence: no numbering, an explicit start value,
// the instance of the section before, the base list. A section after one with start value 4 thus
// continues that list, while one after an unnumbered section uses the base list again.
void WordExporter::write_section(const Node& section) {
  std::optional<int> instance;
  const Node& number_value = section.get("heading_number_value");
  if (section.get("heading_no_numbering").truthy()) {
    instance = std::nullopt;
  } else if (!number_value.is_null()) {
    const auto start = whole_number(number_value);
    // The range is tested before the cast to int. A value that does not fit or cannot be read is
    // passed on as none, which selects the base list.
    const bool fits = start && *start >= std::numeric_limits<int>::min() && *start <= std::numeric_limits<int>::max();
    instance = setup_->get_heading_num_id_for_start(fits ? std::optional<int>(static_cast<int>(*start)) : std::nullopt);
  } else if (current_section_instance_)
    instance = current_section_instance_;
  else
    instance = setup_->heading_num_id();

  if (const std::string title = section.text_at("title"); !title.empty()) {
    const int level = level_of(section, 2);
    // The cap of 3 affects only the built-in style; the settings and the numbering below use the
    // level as given.
    docx::Paragraph heading = add_heading(title, std::min(level, 3));
    applier_->apply_heading_style(heading, heading_style_for(level), level, instance);
    if (section.text_at("heading_alignment") == "center") heading.format().set_alignment(docx::Alignment::center);
  }
  // Has to be set before write_blocks(), because heading items among the paragraphs read it. It is
  // updated for sections without a title too.
  current_section_instance_ = instance;

  write_blocks(section);
  for (const Node& subsection : section.list_at("subsections")) write_subsection(subsection, instance);
}

void WordExporter::write_subsection(const Node& subsection, std::optional<int> parent_instance) {
  const std::string orientation = subsection.text_at("orientation");
  // The orientation changes only when a page break is requested and an orientation is named;
  // either one alone has no effect.
  if (subsection.get("page_break_before").truthy() && !orientation.empty()) orientation_break(orientation);
  if (const std::string title = subsection.text_at("title"); !title.empty()) {
    const int level = level_of(subsection, 3);
    docx::Paragraph heading = add_heading(title, std::min(level, 5));
    // Without an instance from the parent section, the base list is used.
    applier_->apply_heading_style(heading, heading_style_for(level), level,
                                  parent_instance ? parent_instance : setup_->heading_num_id());
  }
  write_blocks(subsection);
  // Starts another page section after the subsection's own content, so the pages that follow can
  // have a different orientation.
  if (const std::string after = subsection.text_at("orientation_after"); !after.empty()) orientation_break(after);
}

// The order is fixed by kind: paragraphs first, then tables, then images, with the list order kept
// within each kind.
void WordExporter::write_blocks(const Node& section) {
  for (const Node& item : section.list_at("paragraphs")) write_paragraph_item(item);
  for (const Node& table : section.list_at("tables")) builder_->add_table(table);
  for (const Node& image : section.list_at("images")) write_image_item(image);
}

void WordExporter::write_paragraph_item(const Node& item) {
  // An item may also be plain text. It then has no flags and is written as a body paragraph.
  const bool is_mapping = item.is_map();
  const std::string text = is_mapping ? item.text_at("text") : item.to_text();
  const bool bold = is_mapping && item.get("bold").truthy();
  const bool italic = is_mapping && item.get("italic").truthy();
  const bool caption = is_mapping && item.get("caption_style").truthy();
  std::optional<int> heading_level;
  if (is_mapping && !item.get("heading_level").is_null()) {
    if (const auto level = whole_number(item.get("heading_level"))) heading_level = static_cast<int>(*level);
  }
  // A caption is a level 5 heading unless the item names a readable level itself.
  if (caption && !heading_level) heading_level = 5;

  if (heading_level) {
    // Levels outside the range move to its nearest end, so 0 becomes 1 and 9 becomes 5.
    const int level = std::clamp(*heading_level, 1, 5);
    docx::Paragraph heading = add_heading(text, level);
    std::optional<int> instance;
    // Captions and items marked as unnumbered get no instance. For levels 4 and 5 an instance
    // would change nothing, because StyleApplier numbers only levels 1 to 3.
    if (!caption && !item.get("heading_no_numbering").truthy())
      instance = current_section_instance_ ? current_section_instance_ : setup_->heading_num_id();
    applier_->apply_heading_style(heading, heading_style_for(level), level, instance);
    // Comes after apply_heading_style(), which would otherwise overwrite the bold with the value
    // from the settings.
    if (caption && bold)
      for (docx::Run run : heading.runs()) run.format().set_bold(true);
    if (item.get("heading_indent_like_paragraph").truthy() && style_settings_->normal.first_line_indent != 0)
      heading.format().set_first_line_indent(docx::Length::mm(style_settings_->normal.first_line_indent));
    return;
  }

  docx::Paragraph paragraph = document_->add_paragraph(text);
  // Both flags are written even when false, so they override what the paragraph style says.
  // apply_paragraph_style() below changes only font family and size on the runs.
  for (docx::Run run : paragraph.runs()) {
    run.format().set_bold(bold);
    run.format().set_italic(italic);
  }
  applier_->apply_paragraph_style(paragraph, style_settings_->normal);
  const auto list_id = setup_->body_list_num_id();
  // The list level brings its own first-line indent. A direct indent on the paragraph would take
  // precedence over it, so the one just applied is cleared.
  if (is_mapping && item.get("list_number").truthy() && list_id) {
    paragraph.format().set_numbering(*list_id, 0);
    paragraph.format().clear_first_line_indent();
  } else if (is_mapping && item.get("list_continue").truthy()) {
    // Text that continues a list item starts at the margin, so the usual first-line indent is
    // replaced by zero.
    paragraph.format().set_first_line_indent(docx::Length::cm(0));
  }
}

void WordExporter::write_image_item(const Node& item) {
  const std::string path = item.text_at("path");
  std::error_code error;
  // A missing picture is logged and skipped along with its caption, and the export goes on.
  if (path.empty() || !std::filesystem::exists(text::to_path(path), error)) {
    VLOG_WARN(word_exporter_logger(), "Image not found: {}", path.empty() ? std::string("None") : path);
    return;
  }
  docx::Paragraph paragraph = document_->add_paragraph();
  paragraph.format().set_alignment(docx::Alignment::center);
  const Node& width = item.get("width");
  std::optional<docx::Length> picture_width;
  // The width is read in inches. Zero or a value that is not a number leaves it unset.
  if (width.is_number() && width.as_double() != 0) picture_width = docx::Length::inches(width.as_double());
  paragraph.add_run().add_picture(text::to_path(path), picture_width);
  // Added after the picture, so a figure's caption stands below it.
  if (const std::string caption = item.text_at("caption"); !caption.empty()) builder_->add_caption(caption);
}

void WordExporter::orientation_break(const std::string& orientation) {
  docx::Section section = document_->add_section(docx::SectionStart::new_page);
  const auto a4 = *OFFICE_CONSTANTS.format.format_size(OFFICE_CONSTANTS.format.format_a4);
  // Landscape swaps the sides of A4 to 29.7 by 21 cm; any other word gives portrait.
  if (orientation == "landscape")
    section.set_page_size(docx::Length::cm(a4.height), docx::Length::cm(a4.width));
  else
    section.set_page_size(docx::Length::cm(a4.width), docx::Length::cm(a4.height));
  const PageSettings& page = style_settings_->page;
  // The new page section takes the margins from the same settings as setup_page(), without turning
  // them for landscape.
  section.set_margins({docx::Length::mm(page.margin_top), docx::Length::mm(page.margin_bottom),
                       docx::Length::mm(page.margin_left), docx::Length::mm(page.margin_right)});
}

}  // namespace velto::notes
