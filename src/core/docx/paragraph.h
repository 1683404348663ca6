#pragma once
// Paragraphs and runs of the document body (thin handles over their XML; the document outlives them).

#include <pugixml.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/docx/format.h"
#include "core/docx/length.h"

namespace velto::docx {

class Document;

enum class BreakType { line, page };
enum class FieldCharType { begin, separate, end };

class Run {
 public:
  Run(Document& document, pugi::xml_node node) : document_(&document), node_(node) {}

  // Appends text; "\t" becomes a tab and "\n" a line break, as Word stores them.
  void add_text(std::string_view text);
  void add_break(BreakType type);
  // Inline picture from a PNG, JPEG or EMF file. With one of width and height the other follows in
  // proportion; with neither the picture keeps its own size. Fails with a FileNotFoundError for a
  // missing file and a ValueError for a file that is not a readable picture.
  void add_picture(const std::filesystem::path& path, std::optional<Length> width = std::nullopt,
                   std::optional<Length> height = std::nullopt);
  // Pieces of a complex field: begin mark, instruction, separator, shown result, end mark.
  void add_field_char(FieldCharType type);
  void add_instruction_text(std::string_view instruction);

  std::string text() const;
  RunFormat format() const { return RunFormat(node_); }
  pugi::xml_node node() const { return node_; }

 private:
  Document* document_;
  pugi::xml_node node_;
};

class Paragraph {
 public:
  Paragraph(Document& document, pugi::xml_node node) : document_(&document), node_(node) {}

  Run add_run(std::string_view text = {});
  std::vector<Run> runs() const;
  // Text of all runs (tabs as "\t", line breaks as "\n").
  std::string text() const;

  // Applies the paragraph style of that name; fails with a KeyError when the document has none.
  void set_style(std::string_view style_name);
  // Style id of the paragraph ("" for the default style).
  std::string style_id() const;

  ParagraphFormat format() const { return ParagraphFormat(node_); }
  pugi::xml_node node() const { return node_; }
  Document& document() const { return *document_; }

 private:
  Document* document_;
  pugi::xml_node node_;
};

}  // namespace velto::docx
