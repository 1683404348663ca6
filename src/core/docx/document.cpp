/*
 * Builds a Word document inside an in-memory package and serializes it back to zip bytes. Both
 * constructors end in attach_parts(), which locates the main and styles parts and leaves the body
 * ending in a w:sectPr; the other methods rely on this. New blocks go through insert_block(),
 * which keeps that w:sectPr last, so last_section() can simply take the body's last child.
 * Pictures and numbering get parts of their own, tied to the main part by relationships.
 */
#include "core/docx/document.h"

#include <fmt/format.h>

#include <cstdlib>

#include "core/docx/blank_document.h"
#include "core/docx/file_output.h"
#include "core/docx/xml_order.h"
#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/xlsx/zip_archive.h"

namespace velto::docx {
namespace {

constexpr const char* kNumberingXml =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:numbering xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>)";

// Prefixes the writer emits, declared on the document root when a template lacks them.
constexpr std::pair<const char*, const char*> kNamespaces[] = {
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"},
};

// Drops spaces, so "Body Text" becomes "BodyText". A name that is empty or all spaces yields
// "Style", because an id must not be blank.
std::string style_id_for(std::string_view name) {
  std::string id;
  for (char c : name)
    if (c != ' ') id += c;
  return id.empty() ? std::string("Style") : id;
}

}  // namespace

Document::Document() : package_(std::make_unique<Package>(blank_document_parts())) { attach_parts(); }

Document::Document(const std::filesystem::path& path) : package_(std::make_unique<Package>(open_zip_file(path))) {
  attach_parts();
}

Document::~Document() = default;

void Document::attach_parts() {
  // The main part is found through its relationship, so a template may store it under any name.
  // The styles lookup starts from main_part_, which therefore has to be set first.
  const auto main = package_->target_by_type("", rel_type::kOfficeDocument);
  if (!main || !package_->has_part(*main)) throw ValueError("Файл не является документом Word: нет основной части");
  main_part_ = *main;
  const auto styles = package_->target_by_type(main_part_, rel_type::kStyles);
  if (!styles || !package_->has_part(*styles)) throw ValueError("В документе Word нет части стилей");
  styles_part_ = *styles;

  pugi::xml_node root = package_->xml(main_part_).document_element();
  if (!root.child("w:body")) throw ValueError("В документе Word нет тела документа");
  for (const auto& [attribute, uri] : kNamespaces)
    if (!root.attribute(attribute)) root.append_attribute(attribute) = uri;
  // A body without its final section properties gets Word's implied page: A4 portrait.
  pugi::xml_node body_node = root.child("w:body");
  // last_section() and insert_block() count on this element being last. The page of 11906 x 16838
  // twips is 210 x 297 mm; at about 567 twips per cm, the margins 1134, 1701 and 850 are 2, 3 and
  // 1.5 cm.
  if (std::string_view(body_node.last_child().name()) != "w:sectPr") {
    Section implied(body_node.append_child("w:sectPr"));
    implied.set_page_size(Length::twips(11906), Length::twips(16838));
    implied.set_margins({Length::twips(1134), Length::twips(1134), Length::twips(1701), Length::twips(850)});
  }
  // Starts the counter at the highest drawing id in the main part: with ids 3 and 7 present,
  // next_drawing_id() first returns 8. An id that is missing or not a number counts as 0.
  for (pugi::xpath_node found : root.select_nodes("//wp:docPr"))
    last_drawing_id_ = std::max(last_drawing_id_, found.node().attribute("id").as_int());
}

pugi::xml_node Document::body() { return package_->xml(main_part_).document_element().child("w:body"); }
pugi::xml_node Document::styles_root() { return package_->xml(styles_part_).document_element(); }

pugi::xml_node Document::insert_block(const char* name) {
  pugi::xml_node container = body();
  pugi::xml_node last = container.last_child();
  // The body's own w:sectPr must stay its last child, so the new block goes just before it, which
  // is still after all existing content.
  if (last && std::string_view(last.name()) == "w:sectPr") return container.insert_child_before(name, last);
  return container.append_child(name);
}

Paragraph Document::add_paragraph(std::string_view text) {
  Paragraph paragraph(*this, insert_block("w:p"));
  if (!text.empty()) paragraph.add_run(text);
  return paragraph;
}

Paragraph Document::add_page_break() {
  Paragraph paragraph = add_paragraph();
  paragraph.add_run().add_break(BreakType::page);
  return paragraph;
}

Table Document::add_table(int rows, int columns) {
  // Checked before anything is inserted, so a rejected size leaves the body untouched and the
  // division below never has a zero divisor.
  if (rows <= 0 || columns <= 0) throw ValueError(fmt::format("Неверный размер таблицы: {} x {}", rows, columns));
  // Integer division drops the remainder: a usable width of 9355 twips over 4 columns gives 2338
  // each and leaves 3 twips unused.
  const std::int64_t column_twips = last_section().usable_width().twips() / columns;
  const std::string width = std::to_string(column_twips);

  pugi::xml_node tbl = insert_block("w:tbl");
  pugi::xml_node tbl_pr = tbl.append_child("w:tblPr");
  pugi::xml_node tbl_w = tbl_pr.append_child("w:tblW");
  tbl_w.append_attribute("w:w") = "0";
  tbl_w.append_attribute("w:type") = "auto";
  pugi::xml_node look = tbl_pr.append_child("w:tblLook");
  look.append_attribute("w:val") = "04A0";
  pugi::xml_node grid = tbl.append_child("w:tblGrid");
  for (int c = 0; c < columns; ++c) grid.append_child("w:gridCol").append_attribute("w:w") = width.c_str();
  for (int r = 0; r < rows; ++r) {
    pugi::xml_node tr = tbl.append_child("w:tr");
    for (int c = 0; c < columns; ++c) {
      pugi::xml_node tc = tr.append_child("w:tc");
      pugi::xml_node tc_w = tc.append_child("w:tcPr").append_child("w:tcW");
      tc_w.append_attribute("w:w") = width.c_str();
      tc_w.append_attribute("w:type") = "dxa";
      // WordprocessingML requires a cell to end with a paragraph, so even an empty cell gets one.
      tc.append_child("w:p");
    }
  }
  return Table(*this, tbl);
}

// Lists direct children of the body, so paragraphs inside table cells are left out. The vector is
// a snapshot and does not grow with later additions.
std::vector<Paragraph> Document::paragraphs() {
  std::vector<Paragraph> out;
  for (pugi::xml_node p : body().children("w:p")) out.emplace_back(*this, p);
  return out;
}

std::vector<Table> Document::tables() {
  std::vector<Table> out;
  for (pugi::xml_node tbl : body().children("w:tbl")) out.emplace_back(*this, tbl);
  return out;
}

// The body's final w:sectPr describes the last section, and earlier ones sit in the w:pPr of their
// closing paragraph. A copy placed in a new paragraph therefore closes the current section, while
// the original node goes on to describe the new one. A Section handle taken earlier from
// last_section() refers to the new section after this call.
Section Document::add_section(SectionStart start) {
  Section last = last_section();
  pugi::xml_node holder = insert_block("w:p");
  holder.append_child("w:pPr").append_copy(last.node());
  // The finished section keeps its header and footer references; the new one inherits them.
  remove_children(last.node(), "w:headerReference");
  // Has to follow the copy above, or the finished section would lose its references as well.
  remove_children(last.node(), "w:footerReference");
  last.set_start(start);
  return last;
}

std::vector<Section> Document::sections() {
  std::vector<Section> out;
  // Document order puts the body's own w:sectPr at the end, so the last entry is the same node
  // that last_section() wraps.
  for (pugi::xml_node child : body().children()) {
    const std::string_view name = child.name();
    if (name == "w:p") {
      if (pugi::xml_node sect_pr = child.child("w:pPr").child("w:sectPr")) out.emplace_back(sect_pr);
    } else if (name == "w:sectPr") {
      out.emplace_back(child);
    }
  }
  return out;
}

Section Document::last_section() { return Section(body().last_child()); }

std::optional<Style> Document::style(std::string_view name, StyleType type) {
  // Names are compared in the form the file stores, the same form add_paragraph_style() writes.
  const std::string file_name = style_name_in_file(name);
  for (pugi::xml_node node : styles_root().children("w:style")) {
    Style candidate(node);
    if (candidate.type() == type && file_name == node.child("w:name").attribute("w:val").value()) return candidate;
  }
  return std::nullopt;
}

std::optional<Style> Document::style_by_id(std::string_view id) {
  for (pugi::xml_node node : styles_root().children("w:style"))
    if (id == node.attribute("w:styleId").value()) return Style(node);
  return std::nullopt;
}

Style Document::add_paragraph_style(std::string_view name) {
  const std::string base_id = style_id_for(name);
  std::string id = base_id;
  // Tries the plain id first, then numbered ones: if "BodyText" is taken, the next candidates are
  // "BodyText1" and "BodyText2". Only the id is made unique; each call adds a new style element.
  for (int n = 1; style_by_id(id); ++n) id = base_id + std::to_string(n);
  pugi::xml_node node = styles_root().append_child("w:style");
  node.append_attribute("w:type") = "paragraph";
  node.append_attribute("w:customStyle") = "1";
  node.append_attribute("w:styleId") = id.c_str();
  node.append_child("w:name").append_attribute("w:val") = style_name_in_file(name).c_str();
  return Style(node);
}

bool Document::has_numbering_part() const {
  const auto target = package_->target_by_type(main_part_, rel_type::kNumbering);
  return target && package_->has_part(*target);
}

pugi::xml_node Document::numbering() {
  if (const auto target = package_->target_by_type(main_part_, rel_type::kNumbering);
      target && package_->has_part(*target))
    return package_->xml(*target).document_element();
  // The part is placed beside the main part, for example word/numbering.xml for word/document.xml.
  // It needs both a content type and a relationship for Word to find it, and the relationship
  // makes the next call return this part.
  const std::string part = part_folder(main_part_) + "numbering.xml";
  package_->put_xml(part, kNumberingXml);
  package_->add_override_content_type(part, content_type::kNumbering);
  package_->add_relationship(main_part_, rel_type::kNumbering, "numbering.xml");
  return package_->xml(part).document_element();
}

std::string Document::add_image_part(const std::string& bytes, const std::string& extension,
                                     const std::string& content_type) {
  std::string file;
  do {
    // The counter only moves forward, and names already in the package are skipped: if a template
    // holds media/image1.png, the first PNG added becomes media/image2.png.
    file = fmt::format("media/image{}.{}", ++last_image_number_, extension);
  } while (package_->has_part(part_folder(main_part_) + file));
  package_->put_bytes(part_folder(main_part_) + file, bytes);
  package_->add_default_content_type(extension, content_type);
  // The target is relative to the main part's folder, unlike the full part name used to store the
  // bytes.
  return package_->add_relationship(main_part_, rel_type::kImage, file);
}

int Document::next_drawing_id() { return ++last_drawing_id_; }

std::string Document::to_bytes() const { return package_->to_zip_bytes(); }

// The package is serialized in full before the file is opened, so a failure while building the
// bytes leaves an existing file as it was.
void Document::write_to(const std::filesystem::path& path) const { write_bytes(path, to_bytes()); }

void Document::save(const std::filesystem::path& path) const { fs::write_file_atomically(path, to_bytes()); }

}  // namespace velto::docx
