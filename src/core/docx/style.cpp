/*
 * Gives access to one style node and translates style names between the spelling shown to users
 * and the one in the file. The two name functions undo each other for the built-in names, so
 * "Heading 1" is stored as "heading 1" and shown as "Heading 1" again. Links between styles go by
 * id, not by name.
 */
#include "core/docx/style.h"

#include <array>

#include "core/docx/xml_order.h"
#include "core/text/case.h"

namespace velto::docx {
namespace {

// Built-in styles whose names the file spells in lower case.
constexpr std::array<std::string_view, 2> kLowerCasePrefixes = {"heading ", "toc "};

// Expects lower-case input. One digit from 1 to 9 must follow the prefix, so "heading 10" does not
// match.
bool is_lower_case_builtin(std::string_view lower) {
  if (lower == "caption") return true;
  for (std::string_view prefix : kLowerCasePrefixes) {
    if (lower.size() == prefix.size() + 1 && lower.substr(0, prefix.size()) == prefix &&
        lower.back() >= '1' && lower.back() <= '9')
      return true;
  }
  return false;
}

}  // namespace

std::string style_name_in_file(std::string_view shown_name) {
  std::string lower = text::ascii_lower(shown_name);
  // Only a single leading capital is accepted: "HEADING 1" is returned as it stands, because its
  // tail is not already lower case.
  if (lower != shown_name && is_lower_case_builtin(lower) && shown_name.size() > 0 && shown_name[0] >= 'A' &&
      shown_name[0] <= 'Z' && text::ascii_lower(shown_name.substr(1)) == shown_name.substr(1))
    return lower;
  return std::string(shown_name);
}

std::string style_name_shown(std::string_view file_name) {
  std::string name(file_name);
  // The arithmetic holds because every name that matches begins with a lower-case ASCII letter.
  if (is_lower_case_builtin(name) && !name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string Style::name() const { return style_name_shown(node_.child("w:name").attribute("w:val").value()); }
std::string Style::id() const { return node_.attribute("w:styleId").value(); }

StyleType Style::type() const {
  const std::string_view type = node_.attribute("w:type").value();
  if (type == "character") return StyleType::character;
  if (type == "table") return StyleType::table;
  if (type == "numbering") return StyleType::numbering;
  // A missing or unknown type counts as a paragraph style.
  return StyleType::paragraph;
}

void Style::set_base_style(const std::optional<Style>& base) {
  if (!base) {
    remove_children(node_, "w:basedOn");
    return;
  }
  set_val(child_in_order(node_, "w:basedOn", kStyleOrder), base->id());
}

std::optional<std::string> Style::base_style_id() const {
  pugi::xml_node based = node_.child("w:basedOn");
  // No element means no base style, which differs from an element whose value is empty.
  if (!based) return std::nullopt;
  return std::string(based.attribute("w:val").value());
}

void Style::set_outline_level(std::optional<int> level) { paragraph_format().set_outline_level(level); }

void Style::set_quick_style(bool quick) {
  if (quick)
    child_in_order(node_, "w:qFormat", kStyleOrder);
  else
    remove_children(node_, "w:qFormat");
}

bool Style::is_quick_style() const { return static_cast<bool>(node_.child("w:qFormat")); }

}  // namespace velto::docx
