/*
 * Reads and writes page size, margins and start type directly on a section properties node. Values
 * pass through Length, while the file holds whole twentieths of a point. Getters leave the XML
 * alone and read missing elements as zero or the default; setters create what they need in schema
 * order.
 */
#include "core/docx/section.h"

#include <string>

#include "core/docx/xml_order.h"

namespace velto::docx {
namespace {

// A missing node or attribute reads as 0. A stored 11906 becomes 11906 * 635 = 7560310 EMU.
Length twips_attr(pugi::xml_node node, const char* attribute) {
  return Length::twips(node.attribute(attribute).as_llong());
}

// Rounds to whole twips, so a value may come back slightly changed: 21 cm is 7560000 EMU, or
// 11905.5 twips, and is stored as 11906.
void set_twips(pugi::xml_node node, const char* attribute, Length value) {
  set_attr(node, attribute, std::to_string(value.twips()));
}

}  // namespace

Length Section::page_width() const { return twips_attr(node_.child("w:pgSz"), "w:w"); }
Length Section::page_height() const { return twips_attr(node_.child("w:pgSz"), "w:h"); }

void Section::set_page_size(Length width, Length height) {
  pugi::xml_node size = child_in_order(node_, "w:pgSz", kSectionPropertiesOrder);
  set_twips(size, "w:w", width);
  set_twips(size, "w:h", height);
}

PageMargins Section::margins() const {
  pugi::xml_node margins = node_.child("w:pgMar");
  // The order follows the fields of PageMargins (top, bottom, left, right), since they are filled
  // by position.
  return {twips_attr(margins, "w:top"), twips_attr(margins, "w:bottom"), twips_attr(margins, "w:left"),
          twips_attr(margins, "w:right")};
}

void Section::set_margins(const PageMargins& margins) {
  pugi::xml_node node = child_in_order(node_, "w:pgMar", kSectionPropertiesOrder);
  set_twips(node, "w:top", margins.top);
  set_twips(node, "w:right", margins.right);
  set_twips(node, "w:bottom", margins.bottom);
  set_twips(node, "w:left", margins.left);
  // The schema requires these attributes too. Values already present are kept; missing ones get
  // 709 twips, about 1.25 cm, or no gutter.
  for (const char* attribute : {"w:header", "w:footer", "w:gutter"})
    if (!node.attribute(attribute)) set_attr(node, attribute, attribute == std::string("w:gutter") ? "0" : "709");
}

Length Section::usable_width() const {
  const PageMargins m = margins();
  return page_width() - m.left - m.right;
}

SectionStart Section::start() const {
  // Any other type, such as one starting on an odd page, also reads as new_page.
  return std::string_view(node_.child("w:type").attribute("w:val").value()) == "continuous" ? SectionStart::continuous
                                                                                          : SectionStart::new_page;
}

void Section::set_start(SectionStart start) {
  if (start == SectionStart::new_page) {
    remove_children(node_, "w:type");  // a new page is the default start
    return;
  }
  set_val(child_in_order(node_, "w:type", kSectionPropertiesOrder), "continuous");
}

}  // namespace velto::docx
