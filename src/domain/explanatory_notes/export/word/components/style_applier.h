#pragma once
// Formats single headings, body paragraphs and table cells that the caller has just written.

#include <optional>
#include <string_view>

#include "core/docx/document.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {

// "left", "center", "right", "justify" (exact spelling) to paragraph alignments.
std::optional<docx::Alignment> alignment_from_map(std::string_view alignment);

// Style name of a heading level: 0 "Velto Heading 0", 1 "Заголовок 1", 2 "Заголовок 2",
// 3 "Обычный", 5 "Заголовок 5"; none for other levels.
std::optional<std::string_view> heading_style_name(int heading_level);

class StyleApplier {
 public:
  explicit StyleApplier(docx::Document& document) : document_(document) {}

  // Levels 1 to 3 with a numbering instance are numbered at level (heading_level - 1).
  void apply_heading_style(docx::Paragraph paragraph, const HeadingStyle& style,
                           std::optional<int> heading_level = std::nullopt,
                           std::optional<int> heading_num_id = std::nullopt);
  void apply_paragraph_style(docx::Paragraph paragraph, const ParagraphStyle& style);
  void apply_cell_style(docx::TableCell cell, const FontSettings& font, bool bold = false,
                        docx::Alignment alignment = docx::Alignment::left);

 private:
  docx::Document& document_;
};

}  // namespace velto::notes
