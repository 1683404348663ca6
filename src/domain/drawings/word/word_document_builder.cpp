/*
 * Appends the title, the page geometry and the figures to a document owned by the caller. The
 * builder keeps only references to the document and the style settings, so both must outlive it,
 * and the content appears in the order of the calls. Picture sizes come from the page settings
 * rather than from the document, so they do not depend on setup_page having run.
 */
#include "domain/drawings/word/word_document_builder.h"

#include <algorithm>
#include <cmath>

#include "domain/explanatory_notes/core/appendix.h"
#include "domain/explanatory_notes/export/word/components/style_applier.h"

namespace velto::drawings {
namespace {

// Room kept below a picture for its caption, and on the first page for the title above it.
constexpr double kCaptionRoomMm = 30;

}  // namespace

// Empty names are skipped, and when the document has neither style the paragraph keeps the one it
// had.
void apply_style(docx::Paragraph paragraph, std::string_view name_ru, std::string_view name_en) {
  for (std::string_view name : {name_ru, name_en}) {
    if (name.empty() || !paragraph.document().style(name)) continue;
    paragraph.set_style(name);
    return;
  }
}

void WordDocumentBuilder::add_title(const notes::AppendixBase& appendix) {
  docx::Paragraph title = document_.add_paragraph();
  title.add_run(appendix.get_title());
  apply_style(title, style_.heading1.style_name_ru, style_.heading1.style_name_en);
  // Runs after the named style, so the configured heading settings are laid over it.
  notes::StyleApplier(document_).apply_heading_style(title, style_.heading1);
}

void WordDocumentBuilder::setup_page() {
  docx::Section section = document_.last_section();
  const notes::PageSettings& page = style_.page;
  section.set_page_size(docx::Length::mm(page.width), docx::Length::mm(page.height));
  section.set_margins({docx::Length::mm(page.margin_top), docx::Length::mm(page.margin_bottom),
                       docx::Length::mm(page.margin_left), docx::Length::mm(page.margin_right)});
}

docx::Length WordDocumentBuilder::text_width() const {
  const notes::PageSettings& page = style_.page;
  return docx::Length::mm(page.width - page.margin_left - page.margin_right);
}

docx::Length WordDocumentBuilder::text_height() const {
  const notes::PageSettings& page = style_.page;
  // A page 297 mm high with margins of 20 mm above and below leaves 297 - 20 - 20 - 30 = 227 mm.
  return docx::Length::mm(page.height - page.margin_top - page.margin_bottom - kCaptionRoomMm);
}

void WordDocumentBuilder::add_image(const std::filesystem::path& picture, std::string_view caption, docx::Length width,
                                    docx::Length height) {
  // A figure is read on paper: as large as the text area holds it, small drawings grown too.
  const auto ratio = [](docx::Length room, docx::Length size) {
    // The lower bound of 1 EMU keeps a picture of zero size from dividing by zero.
    return static_cast<double>(room.emu()) / static_cast<double>(std::max<std::int64_t>(size.emu(), 1));
  };
  // The smaller ratio makes both sides fit. In a room of 170 × 227 mm a picture of 101.6 × 76.2 mm
  // has ratios of about 1.67 and 2.98; 1.67 is taken and the picture becomes 170 × 127.5 mm.
  const double scale = std::min(ratio(text_width(), width), ratio(text_height(), height));
  docx::Paragraph holder = document_.add_paragraph();
  apply_style(holder, "Без интервала", "No Spacing");
  holder.format().set_alignment(docx::Alignment::center);
  holder.add_run().add_picture(picture, docx::Length::emu(std::llround(static_cast<double>(width.emu()) * scale)),
                               docx::Length::emu(std::llround(static_cast<double>(height.emu()) * scale)));
  docx::Paragraph label = document_.add_paragraph();
  label.add_run(caption);
  apply_style(label, style_.heading5.style_name_ru, style_.heading5.style_name_en);
  notes::StyleApplier(document_).apply_heading_style(label, style_.heading5);
  // Has to follow both the adding of the run and the heading style, since it switches bold off on
  // the runs that exist by now.
  for (docx::Run run : label.runs()) run.format().set_bold(false);
}

void WordDocumentBuilder::insert_page_break() { document_.add_page_break(); }

}  // namespace velto::drawings
