#pragma once
// A style of the document's style part. Styles are named as Word shows them ("Heading 1"); the
// built-in names that the file spells in lower case ("heading 1") are translated both ways.

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "core/docx/format.h"

namespace velto::docx {

enum class StyleType { paragraph, character, table, numbering };

class Style {
 public:
  explicit Style(pugi::xml_node node) : node_(node) {}

  std::string name() const;
  std::string id() const;
  StyleType type() const;

  // Bases the style on another one, or on none.
  void set_base_style(const std::optional<Style>& base);
  std::optional<std::string> base_style_id() const;
  // Zero-based outline level of the style's paragraphs; nullopt removes it.
  void set_outline_level(std::optional<int> level);
  // Shown in Word's style gallery.
  void set_quick_style(bool quick);
  bool is_quick_style() const;

  RunFormat font() const { return RunFormat(node_); }
  ParagraphFormat paragraph_format() const { return ParagraphFormat(node_); }
  pugi::xml_node node() const { return node_; }

 private:
  pugi::xml_node node_;
};

// Name as stored in the file for a name as Word shows it, and back.
std::string style_name_in_file(std::string_view shown_name);
std::string style_name_shown(std::string_view file_name);

}  // namespace velto::docx
