/*
 * Translates formatting calls into WordprocessingML property elements and back. Getters go through
 * find_properties(), which leaves the tree unchanged; pugixml's null nodes let a lookup run
 * through missing elements and end in an empty value. Setters that write a value go through
 * properties(), which creates the property element where the owner's schema wants it. Measures are
 * stored in the file's own units: half-points, twips or 240ths of a line.
 */
#include "core/docx/format.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "core/docx/xml_order.h"

namespace velto::docx {
namespace {

// Where the property element stands inside its owner.
pugi::xml_node properties_in(pugi::xml_node owner, std::string_view name) {
  // The schema fixes the order of children, and each owner has its own sequence. A w:pPr is an
  // owner when the run properties belong to the paragraph mark.
  const std::string_view owner_name = owner.name();
  if (owner_name == "w:style") return child_in_order(owner, name, kStyleOrder);
  if (owner_name == "w:lvl") return child_in_order(owner, name, kLevelOrder);
  if (owner_name == "w:pPr") return child_in_order(owner, name, kParagraphPropertiesOrder);
  return first_child_named(owner, name);  // w:r, w:p
}

// Returns nullopt when the attribute is missing, empty, out of range or does not start with a
// number. Parsing stops at the first character that does not fit, so "12.5" reads as 12.
std::optional<long long> int_attr(pugi::xml_node node, const char* attribute) {
  pugi::xml_attribute attr = node.attribute(attribute);
  if (!attr) return std::nullopt;
  const char* text = attr.value();
  long long value = 0;
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}

std::optional<bool> toggle_of(pugi::xml_node rpr, const char* name) {
  pugi::xml_node node = rpr.child(name);
  if (!node) return std::nullopt;
  // An element without w:val means on, so a bare w:b is bold. A missing element is a third state,
  // where the style decides.
  const std::string_view val = node.attribute("w:val").value();
  return !(val == "0" || val == "false" || val == "off");
}

void set_toggle(pugi::xml_node rpr, const char* name, std::optional<bool> value) {
  if (!value) {
    remove_children(rpr, name);
    return;
  }
  pugi::xml_node node = child_in_order(rpr, name, kRunPropertiesOrder);
  // On is written as the bare element, so an old w:val="0" has to go. Off needs the explicit
  // value, since removing the element would let bold from a style show through again.
  node.remove_attribute("w:val");
  if (!*value) set_val(node, "0");
}

}  // namespace

const char* alignment_value(Alignment alignment) {
  switch (alignment) {
    case Alignment::left: return "left";
    case Alignment::center: return "center";
    case Alignment::right: return "right";
    case Alignment::justify: return "both";
  }
  // Reached only by a value outside the enumerators.
  return "left";
}

// Several file values share one enumerator, so a round trip can change the text: "distribute"
// reads as justify and is written back as "both".
std::optional<Alignment> alignment_from_value(std::string_view value) {
  if (value == "left" || value == "start") return Alignment::left;
  if (value == "center") return Alignment::center;
  if (value == "right" || value == "end") return Alignment::right;
  if (value == "both" || value == "distribute") return Alignment::justify;
  return std::nullopt;
}

// ---- RunFormat ----

pugi::xml_node RunFormat::find_properties() const { return owner_.child("w:rPr"); }
pugi::xml_node RunFormat::properties() { return properties_in(owner_, "w:rPr"); }

void RunFormat::set_font(std::string_view family) {
  pugi::xml_node fonts = child_in_order(properties(), "w:rFonts", kRunPropertiesOrder);
  for (const char* attribute : {"w:ascii", "w:hAnsi", "w:cs"}) set_attr(fonts, attribute, family);
  // A theme font would win over the family named here.
  for (const char* attribute : {"w:asciiTheme", "w:hAnsiTheme", "w:cstheme"}) fonts.remove_attribute(attribute);
}

// Empty when no family is set directly, which includes runs that name only a theme font.
std::string RunFormat::font() const { return find_properties().child("w:rFonts").attribute("w:ascii").value(); }

void RunFormat::set_size(double points) {
  // Sizes are stored in half-points, so 10.5 becomes "21". Finer steps are rounded: 11.3 gives
  // 22.6, stored as "23" and read back as 11.5.
  const std::string half_points = std::to_string(std::lround(points * 2));
  pugi::xml_node rpr = properties();
  set_val(child_in_order(rpr, "w:sz", kRunPropertiesOrder), half_points);
  // Complex-script text takes its size from w:szCs and would otherwise keep the old one.
  set_val(child_in_order(rpr, "w:szCs", kRunPropertiesOrder), half_points);
}

std::optional<double> RunFormat::size() const {
  const auto half_points = int_attr(find_properties().child("w:sz"), "w:val");
  if (!half_points) return std::nullopt;
  return static_cast<double>(*half_points) / 2.0;
}

void RunFormat::set_bold(std::optional<bool> bold) { set_toggle(properties(), "w:b", bold); }
std::optional<bool> RunFormat::bold() const { return toggle_of(find_properties(), "w:b"); }
void RunFormat::set_italic(std::optional<bool> italic) { set_toggle(properties(), "w:i", italic); }
std::optional<bool> RunFormat::italic() const { return toggle_of(find_properties(), "w:i"); }

void RunFormat::set_color(std::string_view rrggbb) {
  set_val(child_in_order(properties(), "w:color", kRunPropertiesOrder), rrggbb);
}

std::string RunFormat::color() const { return find_properties().child("w:color").attribute("w:val").value(); }

// ---- ParagraphFormat ----

pugi::xml_node ParagraphFormat::find_properties() const { return owner_.child("w:pPr"); }
pugi::xml_node ParagraphFormat::properties() { return properties_in(owner_, "w:pPr"); }

void ParagraphFormat::set_alignment(Alignment alignment) {
  set_val(child_in_order(properties(), "w:jc", kParagraphPropertiesOrder), alignment_value(alignment));
}

std::optional<Alignment> ParagraphFormat::alignment() const {
  pugi::xml_node jc = find_properties().child("w:jc");
  if (!jc) return std::nullopt;
  // An unrecognized value gives nullopt, just as a missing w:jc does.
  return alignment_from_value(jc.attribute("w:val").value());
}

void ParagraphFormat::set_space_before(Length space) {
  // Space before, space after and line spacing are attributes of one w:spacing element, so each
  // setter changes only its own and leaves the others in place.
  set_attr(child_in_order(properties(), "w:spacing", kParagraphPropertiesOrder), "w:before",
           std::to_string(space.twips()));
}

void ParagraphFormat::set_space_after(Length space) {
  set_attr(child_in_order(properties(), "w:spacing", kParagraphPropertiesOrder), "w:after",
           std::to_string(space.twips()));
}

std::optional<Length> ParagraphFormat::space_before() const {
  const auto twips = int_attr(find_properties().child("w:spacing"), "w:before");
  return twips ? std::optional<Length>(Length::twips(*twips)) : std::nullopt;
}

std::optional<Length> ParagraphFormat::space_after() const {
  const auto twips = int_attr(find_properties().child("w:spacing"), "w:after");
  return twips ? std::optional<Length>(Length::twips(*twips)) : std::nullopt;
}

void ParagraphFormat::set_line_spacing(double multiple) {
  pugi::xml_node spacing = child_in_order(properties(), "w:spacing", kParagraphPropertiesOrder);
  // With the rule "auto", w:line counts 240ths of a line, so 1.5 is stored as "360". The rule is
  // written every time because under "exact" or "atLeast" the same number would mean twips.
  set_attr(spacing, "w:line", std::to_string(std::lround(multiple * 240)));
  set_attr(spacing, "w:lineRule", "auto");
}

void ParagraphFormat::set_first_line_indent(Length indent) {
  pugi::xml_node ind = child_in_order(properties(), "w:ind", kParagraphPropertiesOrder);
  // The two attributes exclude each other, so both are cleared before one is written. An indent of
  // -720 twips becomes w:hanging="720", while zero is written as w:firstLine="0" and so overrides
  // an indent from the style.
  ind.remove_attribute("w:firstLine");
  ind.remove_attribute("w:hanging");
  if (indent.emu() < 0)
    set_attr(ind, "w:hanging", std::to_string(-indent.twips()));
  else
    set_attr(ind, "w:firstLine", std::to_string(indent.twips()));
}

void ParagraphFormat::clear_first_line_indent() {
  pugi::xml_node ind = find_properties().child("w:ind");
  if (!ind) return;
  ind.remove_attribute("w:firstLine");
  ind.remove_attribute("w:hanging");
  // Left and right indents live in the same element, so it is removed only once no attribute
  // remains.
  if (!ind.first_attribute()) ind.parent().remove_child(ind);
}

std::optional<Length> ParagraphFormat::first_line_indent() const {
  pugi::xml_node ind = find_properties().child("w:ind");
  if (const auto first = int_attr(ind, "w:firstLine")) return Length::twips(*first);
  // The file stores a hanging indent as a positive number; negating it restores the sign that
  // set_first_line_indent() was given.
  if (const auto hanging = int_attr(ind, "w:hanging")) return Length::twips(-*hanging);
  return std::nullopt;
}

void ParagraphFormat::set_outline_level(std::optional<int> level) {
  if (!level) {
    // Looks the properties up without creating them, so clearing a level on an unformatted
    // paragraph adds no empty w:pPr.
    if (pugi::xml_node ppr = find_properties()) remove_children(ppr, "w:outlineLvl");
    return;
  }
  set_val(child_in_order(properties(), "w:outlineLvl", kParagraphPropertiesOrder), std::to_string(*level));
}

std::optional<int> ParagraphFormat::outline_level() const {
  const auto level = int_attr(find_properties().child("w:outlineLvl"), "w:val");
  return level ? std::optional<int>(static_cast<int>(*level)) : std::nullopt;
}

void ParagraphFormat::set_numbering(int num_id, int level) {
  pugi::xml_node ppr = properties();
  // The element is rebuilt instead of edited, so nothing from the earlier numbering remains. The
  // schema wants w:ilvl before w:numId, and the two appends below follow that order.
  remove_children(ppr, "w:numPr");
  pugi::xml_node num_pr = child_in_order(ppr, "w:numPr", kParagraphPropertiesOrder);
  set_val(num_pr.append_child("w:ilvl"), std::to_string(level));
  set_val(num_pr.append_child("w:numId"), std::to_string(num_id));
}

void ParagraphFormat::clear_numbering() {
  // Removes only the numbering set on this owner; a paragraph can still be numbered through its
  // style.
  if (pugi::xml_node ppr = find_properties()) remove_children(ppr, "w:numPr");
}

}  // namespace velto::docx
