#pragma once
// Children of WordprocessingML property elements must stand in the order the schema gives; these
// helpers find or create a child at its schema position so that Word opens the file without repair.

#include <pugixml.hpp>

#include <initializer_list>
#include <string_view>

namespace velto::docx {

using ChildOrder = std::initializer_list<std::string_view>;

// Schema orders of the property elements the writer touches.
extern const ChildOrder kParagraphPropertiesOrder;  // w:pPr
extern const ChildOrder kRunPropertiesOrder;        // w:rPr
extern const ChildOrder kTablePropertiesOrder;      // w:tblPr
extern const ChildOrder kRowPropertiesOrder;        // w:trPr
extern const ChildOrder kCellPropertiesOrder;       // w:tcPr
extern const ChildOrder kSectionPropertiesOrder;    // w:sectPr
extern const ChildOrder kStyleOrder;                // w:style
extern const ChildOrder kLevelOrder;                // w:lvl of a numbering definition

// The first child named `name`, created at its schema position when missing. A child whose name is
// not in `order` counts as standing before every listed name.
pugi::xml_node child_in_order(pugi::xml_node parent, std::string_view name, ChildOrder order);

// The first child named `name`, created as the first child when missing (w:pPr in w:p, w:rPr in w:r, ...).
pugi::xml_node first_child_named(pugi::xml_node parent, std::string_view name);

// Removes every child named `name`.
void remove_children(pugi::xml_node parent, std::string_view name);

// Sets `w:val` (creating the attribute when missing).
void set_val(pugi::xml_node node, std::string_view value);
void set_attr(pugi::xml_node node, const char* attribute, std::string_view value);

}  // namespace velto::docx
