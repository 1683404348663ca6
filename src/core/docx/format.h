#pragma once
// Direct formatting of runs and paragraphs. The same properties are set on a run or paragraph, on a
// style and on a numbering level, so each format wraps the element that owns the property element.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "core/docx/length.h"

namespace velto::docx {

enum class Alignment { left, center, right, justify };

// The w:jc value of an alignment ("left", "center", "right", "both") and back; nullopt for other texts.
const char* alignment_value(Alignment alignment);
std::optional<Alignment> alignment_from_value(std::string_view value);

// Character properties (w:rPr) of a run, a style or a numbering level.
class RunFormat {
 public:
  explicit RunFormat(pugi::xml_node owner) : owner_(owner) {}

  // Font family for Latin, complex-script and high-ANSI text.
  void set_font(std::string_view family);
  std::string font() const;
  void set_size(double points);
  std::optional<double> size() const;
  // true and false are written explicitly; nullopt removes the property (inherited again).
  void set_bold(std::optional<bool> bold);
  std::optional<bool> bold() const;
  void set_italic(std::optional<bool> italic);
  std::optional<bool> italic() const;
  // Six hexadecimal digits "RRGGBB".
  void set_color(std::string_view rrggbb);
  std::string color() const;

  // The w:rPr element, created at its schema position.
  pugi::xml_node properties();

 private:
  pugi::xml_node find_properties() const;
  pugi::xml_node owner_;
};

// Paragraph properties (w:pPr) of a paragraph, a style or a numbering level.
class ParagraphFormat {
 public:
  explicit ParagraphFormat(pugi::xml_node owner) : owner_(owner) {}

  void set_alignment(Alignment alignment);
  std::optional<Alignment> alignment() const;
  void set_space_before(Length space);
  void set_space_after(Length space);
  std::optional<Length> space_before() const;
  std::optional<Length> space_after() const;
  // Line spacing as a multiple of single spacing (1.0 is single).
  void set_line_spacing(double multiple);
  // A negative indent is written as a hanging indent.
  void set_first_line_indent(Length indent);
  void clear_first_line_indent();
  std::optional<Length> first_line_indent() const;
  // Zero-based outline level (0 is Word's level 1); nullopt removes it.
  void set_outline_level(std::optional<int> level);
  std::optional<int> outline_level() const;
  // Numbering of the paragraph at `level` of the numbering instance `num_id`; replaces any earlier one.
  void set_numbering(int num_id, int level);
  void clear_numbering();

  // The w:pPr element, created at its schema position.
  pugi::xml_node properties();

 private:
  pugi::xml_node find_properties() const;
  pugi::xml_node owner_;
};

}  // namespace velto::docx
