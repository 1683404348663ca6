#pragma once
// The parts of a drawings document written one after another: the appendix title as a heading-1
// paragraph, the page size and orientation, each figure as an inline picture in a «Без интервала»
// paragraph followed by its heading-5 caption, and page breaks between figures.

#include <filesystem>
#include <string_view>

#include "core/docx/document.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {
class AppendixBase;
}

namespace velto::drawings {

class WordDocumentBuilder {
 public:
  WordDocumentBuilder(docx::Document& document, const notes::StyleSettings& style)
      : document_(document), style_(style) {}

  void add_title(const notes::AppendixBase& appendix);
  void setup_page();
  // The picture of `width` × `height` proportions, as large as the page's text area holds it.
  void add_image(const std::filesystem::path& picture, std::string_view caption, docx::Length width,
                 docx::Length height);
  void insert_page_break();

  // The room a picture may take: the text area less a margin for its caption (and the title).
  docx::Length text_width() const;
  docx::Length text_height() const;

 private:
  docx::Document& document_;
  const notes::StyleSettings& style_;
};

// The Russian style name, else the English one: the first the document has is applied.
void apply_style(docx::Paragraph paragraph, std::string_view name_ru, std::string_view name_en);

}  // namespace velto::drawings
