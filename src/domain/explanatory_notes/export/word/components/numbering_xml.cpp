/*
 * Builds list definitions as XML nodes straight in the numbering part. A caller takes a free
 * abstract id, inserts a definition under it, takes a free instance id and appends an instance
 * that points to the definition by id; paragraphs then refer to the instance. The heading list and
 * the main-text list share the helper that writes the common part of a level and differ in the
 * indent and run formatting added after it.
 */
#include "domain/explanatory_notes/export/word/components/numbering_xml.h"

#include <algorithm>
#include <cstdlib>

namespace velto::notes {
namespace {

// Searches for the largest id and not for a gap, so ids 1, 2 and 7 give 8. Elements without the
// attribute are passed over, and an empty part gives 1.
int next_id(pugi::xml_node numbering, const char* element, const char* attribute) {
  int largest = 0;
  for (pugi::xml_node node : numbering.children(element)) {
    pugi::xml_attribute id = node.attribute(attribute);
    if (id) largest = std::max(largest, id.as_int());
  }
  return largest + 1;
}

void add_val(pugi::xml_node parent, const char* name, const std::string& value) {
  parent.append_child(name).append_attribute("w:val") = value.c_str();
}

pugi::xml_node new_abstract_num(pugi::xml_node numbering, int abstract_id) {
  // Inserting before the first w:num keeps the definitions together ahead of the instances; with
  // no instance yet, the end of the part is the right place.
  pugi::xml_node first_num = numbering.child("w:num");
  pugi::xml_node abstract = first_num ? numbering.insert_child_before("w:abstractNum", first_num)
                                      : numbering.append_child("w:abstractNum");
  abstract.append_attribute("w:abstractNumId") = abstract_id;
  return abstract;
}

// The order start, numFmt, suff, lvlText, lvlJc is the sequence the schema lays down for w:lvl.
// Callers may append only what comes later in it, w:pPr and then w:rPr.
pugi::xml_node new_level(pugi::xml_node abstract, int index, int start, const std::string& number_text) {
  pugi::xml_node lvl = abstract.append_child("w:lvl");
  lvl.append_attribute("w:ilvl") = index;
  add_val(lvl, "w:start", std::to_string(start));
  add_val(lvl, "w:numFmt", "decimal");
  add_val(lvl, "w:suff", "space");
  add_val(lvl, "w:lvlText", number_text);
  add_val(lvl, "w:lvlJc", "left");
  return lvl;
}

void add_fonts(pugi::xml_node rpr, const FontSettings& font) {
  pugi::xml_node fonts = rpr.append_child("w:rFonts");
  for (const char* attribute : {"w:ascii", "w:hAnsi", "w:cs"}) fonts.append_attribute(attribute) = font.family.c_str();
}

void add_size(pugi::xml_node rpr, const FontSettings& font) {
  // Word stores font sizes in half-points, so size 14 is written as "28".
  const std::string half_points = std::to_string(font.size * 2);
  add_val(rpr, "w:sz", half_points);
  add_val(rpr, "w:szCs", half_points);
}

}  // namespace

int next_abstract_num_id(pugi::xml_node numbering) { return next_id(numbering, "w:abstractNum", "w:abstractNumId"); }
int next_num_id(pugi::xml_node numbering) { return next_id(numbering, "w:num", "w:numId"); }

void insert_abstract_num(pugi::xml_node numbering, int abstract_id, const std::vector<NumberingLevel>& levels) {
  pugi::xml_node abstract = new_abstract_num(numbering, abstract_id);
  // The position in the vector becomes w:ilvl, so the levels must be passed from the outermost
  // inwards. Each font pointer must be set, as it is dereferenced without a check.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const NumberingLevel& level = levels[i];
    pugi::xml_node rpr = new_level(abstract, static_cast<int>(i), level.start, level.number_text).append_child("w:rPr");
    add_fonts(rpr, *level.font);
    add_size(rpr, *level.font);
    if (level.font->bold) {
      add_val(rpr, "w:b", "1");
      add_val(rpr, "w:bCs", "1");
    }
    if (level.font->italic) {
      add_val(rpr, "w:i", "1");
      add_val(rpr, "w:iCs", "1");
    }
    add_val(rpr, "w:color", level.font->color);
  }
}

void insert_body_list_abstract_num(pugi::xml_node numbering, int abstract_id, int indent_twips,
                                   const FontSettings& font) {
  pugi::xml_node lvl = new_level(new_abstract_num(numbering, abstract_id), 0, 1, "%1.");
  pugi::xml_node ind = lvl.append_child("w:pPr").append_child("w:ind");
  // With a left indent of 0, only the line that carries the number is shifted; wrapped lines start
  // at the margin.
  ind.append_attribute("w:left") = "0";
  ind.append_attribute("w:firstLine") = indent_twips;
  pugi::xml_node rpr = lvl.append_child("w:rPr");
  add_fonts(rpr, font);
  add_size(rpr, font);
}

void append_num(pugi::xml_node numbering, int num_id, int abstract_id, std::optional<int> start_override) {
  pugi::xml_node num = numbering.append_child("w:num");
  num.append_attribute("w:numId") = num_id;
  add_val(num, "w:abstractNumId", std::to_string(abstract_id));
  // Without an override the instance counts from the w:start of its definition. The override
  // applies to level 0 alone.
  if (start_override) {
    pugi::xml_node override_node = num.append_child("w:lvlOverride");
    override_node.append_attribute("w:ilvl") = 0;
    add_val(override_node, "w:startOverride", std::to_string(*start_override));
  }
}

}  // namespace velto::notes
