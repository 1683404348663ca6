/*
 * Appends the appendices behind the sections of a Word note. For each one, the `content` list sets
 * the order of output, and its table, figure and subsection items point by index into sibling
 * lists of the same appendix. Everything is written through the document, style and table helpers
 * held by the base exporter, so those must exist before this hook runs. An index out of range or a
 * picture that fails to load does not stop the export, while an appendix without a title does.
 */
#include "domain/explanatory_notes/export/word/word_exporter_with_appendices.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/path_text.h"

namespace velto::notes {
namespace {

auto word_exporter_with_appendices_logger() { return log::get("velto.domain.explanatory_notes.export.word.word_exporter_with_appendices"); }

// The entry of a list at a content item's index, or null when the index is outside it.
const Node* entry_at(const Node::List& entries, const Node& index) {
  // The size is cast to a signed type so that the comparison stays signed. With two entries, index
  // 1 gives the second one, and 2, -1 or a text gives null, which the callers skip.
  if (!index.is_int() || index.as_int() < 0 || index.as_int() >= static_cast<std::int64_t>(entries.size()))
    return nullptr;
  return &entries[static_cast<std::size_t>(index.as_int())];
}

// Removes only the runs, so paragraph formatting such as centring stays for the new text.
void replace_text(docx::Paragraph paragraph, const std::string& text) {
  for (docx::Run run : paragraph.runs()) paragraph.node().remove_child(run.node());
  paragraph.add_run(text);
}

}  // namespace

void WordExporterWithAppendices::write_after_sections(const Node& content) {
  const Node::List& appendices = content.list_at("appendices");
  // Leaving before the page break keeps a note without appendices from ending in an empty page.
  if (appendices.empty()) return;
  document().add_page_break();
  for (const Node& appendix : appendices) write_appendix(appendix);
}

void WordExporterWithAppendices::write_appendix(const Node& appendix) {
  const Node* title = appendix.find("title");
  // A missing title key is an error, but a title that is present and null gives an empty heading.
  if (!title) throw KeyError("В приложении нет ключа 'title'");
  docx::Paragraph heading = add_heading(title->is_null() ? std::string() : title->to_text(), 1);
  applier().apply_heading_style(heading, style_settings().heading1, 1, std::nullopt);
  // Set after the style, so the heading is centred even when heading1 asks for another alignment.
  heading.format().set_alignment(docx::Alignment::center);

  const Node::List& tables = appendix.list_at("tables");
  const Node::List& figures = appendix.list_at("figures");
  const Node::List& subsections = appendix.list_at("subsections");
  // A table, figure or subsection that no item refers to is not written, one referred to twice is
  // written twice, and items of an unknown type are passed over.
  for (const Node& item : appendix.list_at("content")) {
    const std::string type = item.text_at("type");
    if (type == "paragraph") {
      add_normal_paragraph(item.text_at("text"));
    } else if (type == "table") {
      if (const Node* entry = entry_at(tables, item.get("index"))) write_appendix_table(*entry);
    } else if (type == "figure") {
      if (const Node* entry = entry_at(figures, item.get("index"))) write_appendix_figure(*entry);
    } else if (type == "subsection") {
      if (const Node* entry = entry_at(subsections, item.get("index"))) write_appendix_subsection(*entry);
    }
  }
  document().add_page_break();
}

void WordExporterWithAppendices::write_appendix_table(const Node& entry) {
  // The emptiness check also guards runs().front(), which needs at least one run.
  if (const std::string caption = entry.text_at("caption"); !caption.empty()) {
    docx::Paragraph paragraph = document().add_paragraph(caption);
    paragraph.format().set_alignment(docx::Alignment::center);
    docx::RunFormat first = paragraph.runs().front().format();
    first.set_bold(true);
    first.set_size(12);
  }
  const Node& table = entry.get("table");
  // An entry whose table is not a map still leaves its caption in the document.
  if (table.is_map()) builder().add_table(table);
}

void WordExporterWithAppendices::write_appendix_figure(const Node& entry) {
  const std::string path = entry.text_at("path");
  const std::string caption = entry.text_at("caption");
  std::error_code error;
  // The overload with an error code does not throw for a file system error; it gives false, so an
  // inaccessible path ends in the placeholder too.
  if (path.empty() || !std::filesystem::exists(text::to_path(path), error)) {
    VLOG_WARN(word_exporter_with_appendices_logger(), "Figure not found: {}", path.empty() ? std::string("None") : path);
    document().add_paragraph("[" + caption + "]").format().set_alignment(docx::Alignment::center);
    return;
  }
  docx::Paragraph picture = document().add_paragraph();
  picture.format().set_alignment(docx::Alignment::center);
  // The picture's paragraph already exists when loading fails, so its content is swapped for a
  // message and the export goes on to the caption below.
  try {
    picture.add_run().add_picture(text::to_path(path), docx::Length::inches(6));
  } catch (const std::exception& e) {
    VLOG_ERROR(word_exporter_with_appendices_logger(), "Failed to add figure: {}", e.what());
    replace_text(picture, fmt::format("[Ошибка загрузки рисунка: {}]", caption));
  }
  if (!caption.empty()) {
    docx::Paragraph line = document().add_paragraph(caption);
    line.format().set_alignment(docx::Alignment::center);
    line.runs().front().format().set_size(11);
  }
}

void WordExporterWithAppendices::write_appendix_subsection(const Node& entry) {
  if (const std::string title = entry.text_at("title"); !title.empty()) {
    // Goes straight to level 3 under the level 1 appendix title and, unlike that title, passes on
    // the heading list's id.
    docx::Paragraph heading = add_heading(title, 3);
    applier().apply_heading_style(heading, style_settings().heading3, 3, setup().heading_num_id());
  }
  // A null entry becomes an empty paragraph rather than being dropped.
  for (const Node& text : entry.list_at("content")) add_normal_paragraph(text.is_null() ? "" : text.to_text());
}

}  // namespace velto::notes
