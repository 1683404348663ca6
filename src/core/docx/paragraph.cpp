/*
 * Builds and reads the XML of paragraphs and runs. Run and Paragraph hold no content of their own:
 * each call edits or walks the nodes directly, so copies of a handle see the same text. Text goes
 * in through Run::add_text and comes back through Run::text, which Paragraph joins over its runs.
 * Pictures and styles also need the owning document, which stores the image part, gives out
 * drawing ids and looks styles up by name.
 */
#include "core/docx/paragraph.h"

#include <fmt/format.h>

#include "core/docx/document.h"
#include "core/docx/image_info.h"
#include "core/docx/xml_order.h"
#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/text/path_text.h"

namespace velto::docx {
namespace {

bool is_xml_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void append_text_element(pugi::xml_node run, std::string_view text) {
  if (text.empty()) return;
  pugi::xml_node t = run.append_child("w:t");
  // Without this mark Word drops blanks at the ends of the text. Blanks inside it need no mark.
  if (is_xml_blank(text.front()) || is_xml_blank(text.back())) t.append_attribute("xml:space") = "preserve";
  // The copy supplies the terminating null that pugixml needs and a string_view does not promise.
  t.text().set(std::string(text).c_str());
}

// The size is in EMU and is written twice, as the extent in the line and as the size of the shape,
// and the two must agree. The prefixes wp, a, pic and r are not declared here, so an element above
// the run has to declare them. Children are appended in the order the schema expects.
void add_inline_picture(pugi::xml_node run, const std::string& rel_id, int drawing_id, const std::string& name,
                        Length width, Length height) {
  const std::string cx = std::to_string(width.emu());
  const std::string cy = std::to_string(height.emu());
  pugi::xml_node inline_node = run.append_child("w:drawing").append_child("wp:inline");
  for (const char* distance : {"distT", "distB", "distL", "distR"}) inline_node.append_attribute(distance) = "0";
  pugi::xml_node extent = inline_node.append_child("wp:extent");
  extent.append_attribute("cx") = cx.c_str();
  extent.append_attribute("cy") = cy.c_str();
  pugi::xml_node doc_pr = inline_node.append_child("wp:docPr");
  doc_pr.append_attribute("id") = drawing_id;
  doc_pr.append_attribute("name") = fmt::format("Picture {}", drawing_id).c_str();
  inline_node.append_child("wp:cNvGraphicFramePr")
      .append_child("a:graphicFrameLocks")
      .append_attribute("noChangeAspect") = "1";
  pugi::xml_node data = inline_node.append_child("a:graphic").append_child("a:graphicData");
  data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
  pugi::xml_node pic = data.append_child("pic:pic");
  pugi::xml_node nv = pic.append_child("pic:nvPicPr");
  pugi::xml_node c_nv = nv.append_child("pic:cNvPr");
  c_nv.append_attribute("id") = "0";
  c_nv.append_attribute("name") = name.c_str();
  nv.append_child("pic:cNvPicPr");
  pugi::xml_node fill = pic.append_child("pic:blipFill");
  // This id ties the drawing to its image part, so it must come from the relationships of the part
  // that holds the run.
  fill.append_child("a:blip").append_attribute("r:embed") = rel_id.c_str();
  fill.append_child("a:stretch").append_child("a:fillRect");
  pugi::xml_node sp_pr = pic.append_child("pic:spPr");
  pugi::xml_node xfrm = sp_pr.append_child("a:xfrm");
  pugi::xml_node off = xfrm.append_child("a:off");
  off.append_attribute("x") = "0";
  off.append_attribute("y") = "0";
  pugi::xml_node ext = xfrm.append_child("a:ext");
  ext.append_attribute("cx") = cx.c_str();
  ext.append_attribute("cy") = cy.c_str();
  pugi::xml_node geometry = sp_pr.append_child("a:prstGeom");
  geometry.append_attribute("prst") = "rect";
  geometry.append_child("a:avLst");
}

}  // namespace

// ---- Run ----

void Run::add_text(std::string_view text) {
  std::size_t start = 0;
  // Runs one step past the end so that the last piece is written too. "a\tb" gives w:t, w:tab,
  // w:t; "\n\n" gives two breaks and no w:t, since empty pieces are skipped.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\t' && text[i] != '\n') continue;
    append_text_element(node_, text.substr(start, i - start));
    if (i < text.size()) {
      if (text[i] == '\t')
        node_.append_child("w:tab");
      else
        node_.append_child("w:br");
    }
    start = i + 1;
  }
}

// A w:br without a type is a line break, so only the page break needs the attribute.
void Run::add_break(BreakType type) {
  pugi::xml_node br = node_.append_child("w:br");
  if (type == BreakType::page) br.append_attribute("w:type") = "page";
}

// The file is read and recognised before the document is touched, so a missing or unreadable
// picture leaves no part or drawing behind.
void Run::add_picture(const std::filesystem::path& path, std::optional<Length> width, std::optional<Length> height) {
  const std::string bytes = fs::read_file_bytes(path);
  const auto info = read_image_info(bytes);
  if (!info) throw ValueError(fmt::format("Файл не является рисунком PNG, JPEG или EMF: {}", text::path_text(path)));
  Length cx = info->native_width();
  Length cy = info->native_height();
  // With both sizes given they are taken as they are, even if that changes the picture's
  // proportions.
  if (width && height) {
    cx = *width;
    cy = *height;
  } else if (width) {
    cx = *width;
    // A picture of 600 by 300 pixels at a width of 914400 EMU gets a height of 914400 * 300 / 600
    // = 457200. The division cannot be by zero, because read_image_info returns only positive
    // sizes. Fractions of an EMU are cut off.
    cy = Length::emu(static_cast<std::int64_t>(static_cast<double>(width->emu()) * info->height_px / info->width_px));
  } else if (height) {
    cy = *height;
    cx = Length::emu(static_cast<std::int64_t>(static_cast<double>(height->emu()) * info->width_px / info->height_px));
  }
  // The image part comes first because the drawing has to name its relationship id.
  const std::string rel_id = document_->add_image_part(bytes, info->extension, info->content_type);
  add_inline_picture(node_, rel_id, document_->next_drawing_id(), text::path_text(path.filename()), cx, cy);
}

// Nothing here checks the order of the marks; the caller must add them in sequence and close each
// field it begins.
void Run::add_field_char(FieldCharType type) {
  const char* value = type == FieldCharType::begin ? "begin" : type == FieldCharType::separate ? "separate" : "end";
  node_.append_child("w:fldChar").append_attribute("w:fldCharType") = value;
}

void Run::add_instruction_text(std::string_view instruction) {
  pugi::xml_node instr = node_.append_child("w:instrText");
  instr.append_attribute("xml:space") = "preserve";
  instr.text().set(std::string(instruction).c_str());
}

// Mirrors add_text for tabs and line breaks. A page break adds nothing, and neither does the
// instruction of a field, so only the field's shown result appears in the text.
std::string Run::text() const {
  std::string out;
  for (pugi::xml_node child : node_.children()) {
    const std::string_view name = child.name();
    if (name == "w:t")
      out += child.text().get();
    else if (name == "w:tab")
      out += '\t';
    else if ((name == "w:br" && std::string_view(child.attribute("w:type").value()) != "page") || name == "w:cr")
      out += '\n';
  }
  return out;
}

// ---- Paragraph ----

Run Paragraph::add_run(std::string_view text) {
  Run run(*document_, node_.append_child("w:r"));
  run.add_text(text);
  return run;
}

std::vector<Run> Paragraph::runs() const {
  std::vector<Run> out;
  // Takes direct children only; runs nested in another element, such as a hyperlink, are not
  // listed and so are not part of text() either.
  for (pugi::xml_node r : node_.children("w:r")) out.emplace_back(*document_, r);
  return out;
}

std::string Paragraph::text() const {
  std::string out;
  for (const Run& run : runs()) out += run.text();
  return out;
}

// The style is found by name but the paragraph stores its id. The lookup comes before any edit, so
// an unknown name leaves the paragraph unchanged.
void Paragraph::set_style(std::string_view style_name) {
  const auto style = document_->style(style_name, StyleType::paragraph);
  if (!style) throw KeyError(fmt::format("В документе нет стиля абзаца «{}»", style_name));
  set_val(child_in_order(format().properties(), "w:pStyle", kParagraphPropertiesOrder), style->id());
}

std::string Paragraph::style_id() const {
  // Missing nodes are harmless in pugixml: each step on a null handle gives another, ending in an
  // empty string.
  return node_.child("w:pPr").child("w:pStyle").attribute("w:val").value();
}

}  // namespace velto::docx
