/*
 * Holds the child orders of the WordprocessingML property elements and edits those elements by
 * them. An insertion turns names into ranks, their positions in the list passed in, and places the
 * new child before the first existing one of higher rank. This relies on the existing children
 * being in order already. The attribute setters overwrite or create, so repeating a call with the
 * same arguments leaves the same tree.
 */
#include "core/docx/xml_order.h"

#include <string>

namespace velto::docx {

// The extern declarations in the header give these constants external linkage. The array behind
// each initializer_list lives as long as the list itself, here the whole program, so passing a
// ChildOrder by value is cheap and valid.
const ChildOrder kParagraphPropertiesOrder = {
    "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl",
    "w:numPr", "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens",
    "w:kinsoku", "w:wordWrap", "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN",
    "w:bidi", "w:adjustRightInd", "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing",
    "w:mirrorIndents", "w:suppressOverlap", "w:jc", "w:textDirection", "w:textAlignment",
    "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr", "w:sectPr", "w:pPrChange"};

const ChildOrder kRunPropertiesOrder = {
    "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike",
    "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid",
    "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz",
    "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign",
    "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath"};

// The same name can rank differently per parent: w:jc is 7 here, 26 in w:pPr and 10 in w:trPr.
// Pass the list that belongs to the parent element.
const ChildOrder kTablePropertiesOrder = {
    "w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
    "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders",
    "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook", "w:tblCaption", "w:tblDescription"};

const ChildOrder kRowPropertiesOrder = {
    "w:cnfStyle", "w:divId", "w:gridBefore", "w:gridAfter", "w:wBefore", "w:wAfter", "w:cantSplit",
    "w:trHeight", "w:tblHeader", "w:tblCellSpacing", "w:jc", "w:hidden"};

const ChildOrder kCellPropertiesOrder = {
    "w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd",
    "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};

const ChildOrder kSectionPropertiesOrder = {
    "w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz",
    "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt",
    "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter",
    "w:docGrid", "w:printerSettings"};

// The property containers near the end of this list, such as w:pPr and w:rPr, order their own
// children by their own lists.
const ChildOrder kStyleOrder = {
    "w:name", "w:aliases", "w:basedOn", "w:next", "w:link", "w:autoRedefine", "w:hidden",
    "w:uiPriority", "w:semiHidden", "w:unhideWhenUsed", "w:qFormat", "w:locked", "w:personal",
    "w:personalCompose", "w:personalReply", "w:rsid", "w:pPr", "w:rPr", "w:tblPr", "w:trPr",
    "w:tcPr", "w:tblStylePr"};

const ChildOrder kLevelOrder = {
    "w:start", "w:numFmt", "w:lvlRestart", "w:pStyle", "w:isLgl", "w:suff", "w:lvlText",
    "w:lvlPicBulletId", "w:legacy", "w:lvlJc", "w:pPr", "w:rPr"};

namespace {

int rank_of(std::string_view name, ChildOrder order) {
  int rank = 0;
  for (std::string_view item : order) {
    if (item == name) return rank;
    ++rank;
  }
  // -1 lies below each listed rank, so an unlisted child is passed over when looking for the
  // insertion point.
  return -1;
}

}  // namespace

pugi::xml_node child_in_order(pugi::xml_node parent, std::string_view name, ChildOrder order) {
  const std::string key(name);
  // An existing child is returned where it stands, with its attributes; no duplicate is made.
  if (pugi::xml_node found = parent.child(key.c_str())) return found;
  const int rank = rank_of(name, order);
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    // With w:tcW (1) and w:vAlign (11) in a w:tcPr, a new w:vMerge (4) passes w:tcW and goes in
    // before w:vAlign.
    if (rank_of(child.name(), order) > rank) return parent.insert_child_before(key.c_str(), child);
  }
  // No child ranks higher, or the parent is empty, so the end is the right place.
  return parent.append_child(key.c_str());
}

pugi::xml_node first_child_named(pugi::xml_node parent, std::string_view name) {
  const std::string key(name);
  if (pugi::xml_node found = parent.child(key.c_str())) return found;
  return parent.prepend_child(key.c_str());
}

void remove_children(pugi::xml_node parent, std::string_view name) {
  // The loop below searches afresh after each removal, so it does not step on from a destroyed
  // node.
  const std::string key(name);
  while (pugi::xml_node child = parent.child(key.c_str())) parent.remove_child(child);
}

void set_attr(pugi::xml_node node, const char* attribute, std::string_view value) {
  pugi::xml_attribute attr = node.attribute(attribute);
  if (!attr) attr = node.append_attribute(attribute);
  // pugixml needs a terminated string, which a string_view does not guarantee, hence the copy.
  attr.set_value(std::string(value).c_str());
}

void set_val(pugi::xml_node node, std::string_view value) { set_attr(node, "w:val", value); }

}  // namespace velto::docx
