/*
 * Puts fonts, spacing and alignment from the settings directly on text that is already in the
 * document. The methods work on existing runs, so the text has to be written first, and a
 * paragraph without runs is left as it is. A heading first gets its named style and list level and
 * then direct formatting, which in Word takes precedence over the style.
 */
#include "domain/explanatory_notes/export/word/components/style_applier.h"

namespace velto::notes {

// An unknown word gives no value, so that each caller can pick its own default: left for headings,
// justified for body paragraphs.
std::optional<docx::Alignment> alignment_from_map(std::string_view alignment) {
  if (alignment == "left") return docx::Alignment::left;
  if (alignment == "center") return docx::Alignment::center;
  if (alignment == "right") return docx::Alignment::right;
  if (alignment == "justify") return docx::Alignment::justify;
  return std::nullopt;
}

std::optional<std::string_view> heading_style_name(int heading_level) {
  switch (heading_level) {
    case 0: return "Velto Heading 0";
    case 1: return "Заголовок 1";
    case 2: return "Заголовок 2";
    // Level 3 uses "Обычный", the name under which DocumentSetup prepares the heading3 settings.
    case 3: return "Обычный";
    case 5: return "Заголовок 5";
    default: return std::nullopt;
  }
}

void StyleApplier::apply_heading_style(docx::Paragraph paragraph, const HeadingStyle& style,
                                       std::optional<int> heading_level, std::optional<int> heading_num_id) {
  const auto runs = paragraph.runs();
  // Leaving before the numbering step means that an empty heading takes no number from the list.
  if (runs.empty()) return;
  if (heading_level) {
    // For a level without a name, such as 4, or a style absent from the document, the paragraph
    // keeps the style it already has.
    if (const auto name = heading_style_name(*heading_level); name && document_.style(*name))
      paragraph.set_style(*name);
    // List levels count from 0, so a level 2 heading goes to list level 1, which is numbered
    // "%1.%2.".
    if (heading_num_id && *heading_level >= 1 && *heading_level <= 3)
      paragraph.format().set_numbering(*heading_num_id, *heading_level - 1);
  }
  for (docx::Run run : runs) {
    docx::RunFormat font = run.format();
    font.set_font(style.font.family);
    font.set_size(style.font.size);
    font.set_bold(style.font.bold);
    font.set_italic(style.font.italic);
    // An empty colour leaves the one from the style in force.
    if (!style.font.color.empty()) font.set_color(style.font.color);
  }
  paragraph.format().set_alignment(alignment_from_map(style.alignment).value_or(docx::Alignment::left));
  paragraph.format().set_space_before(docx::Length::pt(style.space_before));
  paragraph.format().set_space_after(docx::Length::pt(style.space_after));
}

void StyleApplier::apply_paragraph_style(docx::Paragraph paragraph, const ParagraphStyle& style) {
  const auto runs = paragraph.runs();
  if (runs.empty()) return;
  // Bold and italic are not touched here, so emphasis the caller has set on the runs survives.
  for (docx::Run run : runs) {
    run.format().set_font(style.font.family);
    run.format().set_size(style.font.size);
  }
  docx::ParagraphFormat format = paragraph.format();
  format.set_alignment(alignment_from_map(style.alignment).value_or(docx::Alignment::justify));
  format.set_line_spacing(style.line_spacing);
  format.set_space_before(docx::Length::pt(style.space_before));
  format.set_space_after(docx::Length::pt(style.space_after));
  if (style.first_line_indent != 0) format.set_first_line_indent(docx::Length::mm(style.first_line_indent));
}

void StyleApplier::apply_cell_style(docx::TableCell cell, const FontSettings& font, bool bold,
                                    docx::Alignment alignment) {
  // Vertical centring comes before the early returns, so empty cells get it as well.
  cell.set_vertical_alignment(docx::VerticalAlignment::center);
  const auto paragraphs = cell.paragraphs();
  if (paragraphs.empty()) return;
  // Only the first run of the first paragraph is formatted, so the cell should hold its text
  // there.
  docx::Paragraph first = paragraphs.front();
  first.format().set_alignment(alignment);
  const auto runs = first.runs();
  if (runs.empty()) return;
  docx::RunFormat format = runs.front().format();
  format.set_font(font.family);
  format.set_size(font.size);
  format.set_bold(bold || font.bold);
}

}  // namespace velto::notes
