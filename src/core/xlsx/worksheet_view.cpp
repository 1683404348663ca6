// Frozen panes, page set-up, print area and colour scales of a worksheet.

#include <pugixml.hpp>

#include <algorithm>

#include "core/error/error.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xml_dom.h"

namespace velto::xlsx {
namespace {

// The starting content for a sheet that has no views; workbookViewId is a required attribute.
constexpr std::string_view kEmptySheetViews = "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";

// The next sibling is fetched before the removal, since a removed node can no longer lead to it.
void remove_children(pugi::xml_node parent, std::string_view local) {
  for (auto node = parent.first_child(); node;) {
    auto next = node.next_sibling();
    if (local_name(node) == local) parent.remove_child(node);
    node = next;
  }
}

// Returns the direct child with this local name, creating it if needed. must_follow lists the
// names that have to stand after the new element; with an empty list or no such sibling it is
// added at the end.
pugi::xml_node ensure_child(pugi::xml_node parent, std::string_view local, const std::string& prefix,
                            std::initializer_list<std::string_view> must_follow = {}) {
  if (auto existing = child(parent, local)) return existing;
  const std::string name = prefix + std::string(local);
  // Insert before the first sibling that must come after it.
  for (auto node : parent.children())
    for (auto later : must_follow)
      if (local_name(node) == later) return parent.insert_child_before(name.c_str(), node);
  return parent.append_child(name.c_str());
}

// Types that are not listed, including "min" itself, are read as the minimum.
ColorScalePoint::Kind point_kind(std::string_view type) {
  if (type == "num") return ColorScalePoint::Kind::number;
  if (type == "max") return ColorScalePoint::Kind::max;
  if (type == "percent") return ColorScalePoint::Kind::percent;
  if (type == "percentile") return ColorScalePoint::Kind::percentile;
  return ColorScalePoint::Kind::min;
}

}  // namespace

// top_left is the first cell that still scrolls. For C4 two columns and three rows are frozen,
// giving xSplit 2, ySplit 3 and the active pane bottomRight. No cell, or A1, leaves nothing to
// freeze and so removes the panes.
void Worksheet::freeze_panes(std::optional<CellRef> top_left) {
  auto& doc = edit_fragment("sheetViews", kEmptySheetViews);
  auto views = doc.document_element();
  auto view = child(views, "sheetView");
  if (!view) view = views.append_child(element_name("sheetView").c_str());
  if (!attribute(view, "workbookViewId")) view.append_attribute("workbookViewId").set_value(0);
  // Old panes and selections go first, also when unfreezing: a selection may name a pane that no
  // longer exists, and a second call must not add a second pane.
  remove_children(view, "pane");
  remove_children(view, "selection");
  if (!top_left || (top_left->row == 1 && top_left->col == 1)) return;
  const CellRef cell = *top_left;
  // The format requires pane to be the first child of sheetView, with the selections after it.
  auto pane = view.prepend_child(element_name("pane").c_str());
  // A split in one direction is left out when nothing is frozen there, so A4 writes only ySplit 3
  // and C1 only xSplit 2.
  if (cell.col > 1) pane.append_attribute("xSplit").set_value(cell.col - 1);
  if (cell.row > 1) pane.append_attribute("ySplit").set_value(cell.row - 1);
  pane.append_attribute("topLeftCell").set_value(cell.to_string().c_str());
  // The active pane is the scrolling one: bottomRight for both directions, bottomLeft when only
  // rows are frozen, topRight when only columns are.
  const char* active = cell.col > 1 && cell.row > 1 ? "bottomRight" : cell.row > 1 ? "bottomLeft" : "topRight";
  pane.append_attribute("activePane").set_value(active);
  pane.append_attribute("state").set_value("frozen");
  auto selection = view.insert_child_after(element_name("selection").c_str(), pane);
  selection.append_attribute("pane").set_value(active);
  selection.append_attribute("activeCell").set_value(cell.to_string().c_str());
  selection.append_attribute("sqref").set_value(cell.to_string().c_str());
}

std::optional<CellRef> Worksheet::frozen_panes() const {
  ensure_structure();
  const auto it = fragments_.find("sheetViews");
  if (it == fragments_.end()) return std::nullopt;
  // Declared outside the branch because doc may point to it until the function returns.
  pugi::xml_document parsed;
  const pugi::xml_document* doc = it->second.doc.get();
  // Without an edited document the stored text is parsed into a temporary one, so reading does not
  // change the fragment.
  if (!doc) {
    if (it->second.xml.empty()) return std::nullopt;
    load_xml(parsed, it->second.xml, "sheetViews");
    doc = &parsed;
  }
  const auto pane = child(child(doc->document_element(), "sheetView"), "pane");
  // A pane in another state, such as a plain movable split, does not count as frozen.
  const std::string_view state = attribute(pane, "state").value();
  if (!pane || (state != "frozen" && state != "frozenSplit")) return std::nullopt;
  if (auto ref = CellRef::try_parse(attribute(pane, "topLeftCell").value())) return ref;
  // Splits are counts of frozen rows and columns; values outside the sheet are clamped into it.
  auto split = [&](std::string_view name, std::uint32_t limit) {
    // The split is a count and the result a position, so 3 frozen rows give row 4 and a missing
    // attribute gives 1. The upper bound is limit - 1 so that adding 1 cannot pass the edge of the
    // sheet.
    const double value = attribute_double(pane, name);
    return static_cast<std::uint32_t>(std::clamp(value, 0.0, static_cast<double>(limit - 1))) + 1;
  };
  // ySplit counts rows and xSplit columns, so they come in this order for a row-first CellRef.
  return CellRef{split("ySplit", kMaxRows), split("xSplit", kMaxColumns)};
}

// The settings are spread over two elements: pageSetup holds paper, orientation and page counts,
// while the switch for fitting sits in pageSetUpPr inside sheetPr. Both have to be kept in step.
void Worksheet::set_page_setup(const PageSetup& setup) {
  auto& doc = edit_fragment("pageSetup", "<pageSetup/>");
  auto node = doc.document_element();
  // An unset paper size leaves the existing one in place, whereas a default orientation removes
  // the stored attribute.
  if (setup.paper_size) set_attribute(node, "paperSize", std::to_string(*setup.paper_size));
  if (setup.orientation != PageOrientation::default_)
    set_attribute(node, "orientation", setup.orientation == PageOrientation::landscape ? "landscape" : "portrait");
  else
    node.remove_attribute("orientation");
  if (setup.fit_to_page) {
    set_attribute(node, "fitToWidth", std::to_string(setup.fit_width));
    set_attribute(node, "fitToHeight", std::to_string(setup.fit_height));
  } else {
    node.remove_attribute("fitToWidth");
    node.remove_attribute("fitToHeight");
  }
  auto& pr = edit_fragment("sheetPr", "<sheetPr/>");
  auto page_pr = ensure_child(pr.document_element(), "pageSetUpPr", prefix_);
  // The page counts take effect only with this switch on, and it is written as "0" too, so that an
  // earlier "1" does not survive.
  set_attribute(page_pr, "fitToPage", setup.fit_to_page ? "1" : "0");
  // A page set-up needs page margins beside it.
  if (fragment("pageMargins").xml.empty() && !fragment("pageMargins").doc)
    fragment("pageMargins").xml = "<" + element_name("pageMargins") +
                                  " left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
}

// Reads back the elements that set_page_setup writes; anything absent keeps the default of
// PageSetup.
PageSetup Worksheet::page_setup() const {
  ensure_structure();
  PageSetup out;
  // Returns an empty node when the fragment is missing or blank. A node parsed from text belongs
  // to holder, so the caller must keep holder alive while it uses the node.
  auto parsed = [&](std::string_view name, pugi::xml_document& holder) -> pugi::xml_node {
    const auto it = fragments_.find(name);
    if (it == fragments_.end()) return {};
    if (it->second.doc) return it->second.doc->document_element();
    if (it->second.xml.empty()) return {};
    load_xml(holder, it->second.xml, name);
    return holder.document_element();
  };
  // Two documents, because loading the second fragment into the first would invalidate its nodes.
  pugi::xml_document setup_doc, pr_doc;
  if (auto node = parsed("pageSetup", setup_doc)) {
    if (auto a = attribute(node, "paperSize")) out.paper_size = a.as_int();
    const std::string_view orientation = attribute(node, "orientation").value();
    if (orientation == "landscape") out.orientation = PageOrientation::landscape;
    if (orientation == "portrait") out.orientation = PageOrientation::portrait;
    // A missing count means one page, the default of the format.
    out.fit_width = static_cast<int>(attribute_uint(node, "fitToWidth", 1));
    out.fit_height = static_cast<int>(attribute_uint(node, "fitToHeight", 1));
  }
  if (auto node = parsed("sheetPr", pr_doc)) out.fit_to_page = attribute_bool(child(node, "pageSetUpPr"), "fitToPage");
  return out;
}

// The print area is not part of the sheet's own XML but a defined name of the workbook, tied to
// the sheet by its uid. Passing no block just removes it.
void Worksheet::set_print_area(std::optional<CellRangeRef> block) {
  auto& names = core_->defined_names;
  // The old entry is erased first, so a sheet has at most one print area after the call.
  std::erase_if(names, [&](const DefinedName& n) { return n.name == "_xlnm.Print_Area" && n.sheet_uid == uid_; });
  if (block)
    names.push_back({"_xlnm.Print_Area", uid_, WorkbookCore::quoted_sheet_name(name()) + "!" + block->to_absolute_string(), {}});
  // The change belongs to the workbook, so its flag is set and the sheet itself is not marked as
  // touched.
  core_->structure_changed = true;
}

std::optional<CellRangeRef> Worksheet::print_area() const {
  for (const auto& n : core_->defined_names) {
    if (n.name != "_xlnm.Print_Area" || n.sheet_uid != uid_) continue;
    // The last '!' is sought because a quoted sheet name may contain one: 'A!B'!$A$1:$C$5 yields
    // $A$1:$C$5, and without the dollar signs A1:C5.
    const auto bang = n.text.rfind('!');
    std::string ref = n.text.substr(bang == std::string::npos ? 0 : bang + 1);
    std::erase(ref, '$');
    if (ref.find(',') != std::string::npos) return std::nullopt;
    return CellRangeRef::parse(ref);
  }
  return std::nullopt;
}

void Worksheet::add_color_scale(const CellRangeRef& block, const ColorScale& scale) {
  if (block.last.row > kMaxRows || block.last.col > kMaxColumns) throw ValueError("Диапазон вне листа");
  // Comes after the range check, so a rejected range does not mark the sheet as changed.
  touch();
  // The scale only waits here; its XML and priority are made when the sheet is saved.
  features_.new_color_scales.emplace_back(block.to_string(), scale);
}

// Returns the two-colour scales read with the sheet, followed by those added since.
std::vector<ColorScaleInfo> Worksheet::color_scales() const {
  ensure_structure();
  std::vector<ColorScaleInfo> out;
  const int rank = worksheet_element_rank("conditionalFormatting");
  for (const auto& piece : pieces_) {
    // The text search spares parsing conditional formats that cannot hold a colour scale.
    if (piece.rank != rank || piece.xml.find("colorScale") == std::string::npos) continue;
    pugi::xml_document doc;
    // A piece may use prefixes declared only on the sheet's root; pugixml does not resolve
    // namespaces, so it still loads alone.
    load_xml(doc, piece.xml, "conditionalFormatting");
    const auto root = doc.document_element();
    if (local_name(root) != "conditionalFormatting") continue;
    // One element can hold several rules, and each matching rule gives its own entry with the same
    // range.
    for (auto rule : root.children()) {
      const auto color_scale = child(rule, "colorScale");
      if (!color_scale) continue;
      std::vector<ColorScalePoint> points;
      std::vector<std::string> colors;
      for (auto node : color_scale.children()) {
        if (local_name(node) == "cfvo") {
          ColorScalePoint p;
          p.kind = point_kind(attribute(node, "type").value());
          p.value = attribute_double(node, "val");
          points.push_back(p);
        } else if (local_name(node) == "color") {
          colors.emplace_back(attribute(node, "rgb").value());
        }
      }
      // Scales with three colours do not fit the lower and upper pair of ColorScale and are left
      // out.
      if (points.size() != 2 || colors.size() != 2) continue;
      // Thresholds and colours are separate lists in the XML, joined by position: the first colour
      // belongs to the first threshold.
      points[0].rgb = colors[0];
      points[1].rgb = colors[1];
      out.push_back({attribute(root, "sqref").value(), {points[0], points[1]}});
    }
  }
  // Colours pass through the same conversion as when saving, so added scales are listed in the
  // form they will have in the file.
  for (const auto& [range, scale] : features_.new_color_scales) {
    ColorScale s = scale;
    s.lower.rgb = Color::from_rgb(s.lower.rgb).rgb;
    s.upper.rgb = Color::from_rgb(s.upper.rgb).rgb;
    out.push_back({range, s});
  }
  return out;
}

}  // namespace velto::xlsx
