/*
 * Reduces a saved document to plain strings and numbers that tests can compare. Paragraphs are
 * found by their exact text, numbering is read from the raw XML, and the body is flattened to one
 * string per block in document order.
 */
#include "written_docx.h"

#include <gtest/gtest.h>

namespace velto::notes::test {

std::vector<std::string> WrittenDocx::texts() {
  std::vector<std::string> out;
  for (const auto& p : paragraphs()) out.push_back(p.text());
  return out;
}

docx::Paragraph WrittenDocx::paragraph(const std::string& text) {
  for (const auto& p : paragraphs())
    if (p.text() == text) return p;
  ADD_FAILURE() << "no paragraph «" << text << "»";
  // ADD_FAILURE does not stop the test, so a paragraph must still be returned; the document needs
  // at least one.
  return paragraphs().front();
}

int WrittenDocx::num_id(const docx::Paragraph& paragraph) {
  pugi::xml_node num = paragraph.node().child("w:pPr").child("w:numPr").child("w:numId");
  // -1 marks a paragraph without its own numbering; a number that comes only from its style is not
  // seen.
  return num ? num.attribute("w:val").as_int() : -1;
}

int WrittenDocx::num_level(const docx::Paragraph& paragraph) {
  pugi::xml_node level = paragraph.node().child("w:pPr").child("w:numPr").child("w:ilvl");
  return level ? level.attribute("w:val").as_int() : -1;
}

std::vector<std::string> WrittenDocx::outline() {
  std::vector<std::string> out;
  for (pugi::xml_node child : body().children()) {
    const std::string name = child.name();
    if (name == "w:tbl") {
      out.push_back("tbl");
    } else if (name == "w:p") {
      // The section mark is tested first, then the page break; text in such paragraphs is not
      // shown. Other body children, such as the closing w:sectPr, are skipped.
      if (child.child("w:pPr").child("w:sectPr"))
        out.push_back("sect");
      else if (child.select_node("w:r/w:br[@w:type='page']"))
        out.push_back("break");
      else
        out.push_back("p:" + docx::Paragraph(document, child).text());
    }
  }
  return out;
}

}  // namespace velto::notes::test
