#pragma once
// A WordprocessingML document built in memory and written as .docx. It starts from the built-in
// blank document (or from a template file) and is extended block by block at the end of its body.
//
//   velto::docx::Document doc;
//   doc.add_paragraph("Текст").format().set_alignment(Alignment::center);
//   doc.save("записка.docx");
//
// Element handles (Paragraph, Run, Table, Section, Style) point into the document and must not
// outlive it; the document itself neither copies nor moves.

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docx/length.h"
#include "core/docx/package.h"
#include "core/docx/paragraph.h"
#include "core/docx/section.h"
#include "core/docx/style.h"
#include "core/docx/table.h"

namespace velto::docx {

class Document {
 public:
  // The built-in blank document.
  Document();
  // A copy of an existing .docx file (a template). Fails with a FileNotFoundError or a ValueError.
  explicit Document(const std::filesystem::path& path);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // ---- body ----
  Paragraph add_paragraph(std::string_view text = {});
  // A paragraph holding only a page break.
  Paragraph add_page_break();
  // A table of equal columns spanning the usable width of the last section.
  Table add_table(int rows, int columns);
  std::vector<Paragraph> paragraphs();
  std::vector<Table> tables();

  // ---- sections ----
  // Ends the current section and starts a new one with the same page set-up.
  Section add_section(SectionStart start = SectionStart::new_page);
  std::vector<Section> sections();
  Section last_section();

  // ---- styles ----
  std::optional<Style> style(std::string_view name, StyleType type = StyleType::paragraph);
  std::optional<Style> style_by_id(std::string_view id);
  // A new custom paragraph style of that name (no base, no formatting).
  Style add_paragraph_style(std::string_view name);

  // ---- numbering ----
  bool has_numbering_part() const;
  // The w:numbering element of the numbering part, created with the part when missing.
  pugi::xml_node numbering();

  // ---- pictures (used by Run::add_picture) ----
  // Relationship id of a new picture part holding these bytes.
  std::string add_image_part(const std::string& bytes, const std::string& extension, const std::string& content_type);
  // A drawing id not used yet in the document.
  int next_drawing_id();

  // ---- writing ----
  std::string to_bytes() const;
  // Writes the file at the path directly. A refused write fails with a PermissionError, any other
  // failure with an OSError.
  void write_to(const std::filesystem::path& path) const;
  // Writes a temporary file beside the target and renames it onto the target, so that a failure
  // never leaves a broken file where a good one was.
  void save(const std::filesystem::path& path) const;

  pugi::xml_node body();
  pugi::xml_node styles_root();
  Package& package() { return *package_; }

 private:
  void attach_parts();
  pugi::xml_node insert_block(const char* name);

  std::unique_ptr<Package> package_;
  std::string main_part_;
  std::string styles_part_;
  int last_drawing_id_ = 0;
  int last_image_number_ = 0;
};

}  // namespace velto::docx
