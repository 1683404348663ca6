#pragma once
// Reads back a .docx written by the note exporters, for checks on its XML.

#include <pugixml.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "core/docx/document.h"

namespace velto::notes::test {

struct WrittenDocx {
  explicit WrittenDocx(const std::filesystem::path& path) : document(path) {}

  pugi::xml_node body() { return document.body(); }
  pugi::xml_node numbering() { return document.numbering(); }
  // Body paragraphs (tables and section ends left out) with text.
  std::vector<docx::Paragraph> paragraphs() { return document.paragraphs(); }
  std::vector<std::string> texts();
  // The first body paragraph whose text is exactly `text`; fails the test when there is none.
  docx::Paragraph paragraph(const std::string& text);
  // numId of a paragraph's numbering, or -1.
  static int num_id(const docx::Paragraph& paragraph);
  static int num_level(const docx::Paragraph& paragraph);
  // Top-level body elements in order: "p:<text>", "break" (a page-break paragraph), "tbl", "sect"
  // (a paragraph ending a section).
  std::vector<std::string> outline();

  docx::Document document;
};

}  // namespace velto::notes::test
