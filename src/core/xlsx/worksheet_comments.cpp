// Cell comments: the comments part with the texts and the VML drawing that shows their boxes.

#include <algorithm>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Writes the comments part from `items`, in the order given, with each author listed once in
// `authors`. A comment refers to its author by zero-based position in that list, so each author
// named in `items` must also be in `authors`; write_comments builds both in one loop to keep this
// true.
std::string comments_xml(const std::vector<std::pair<CellRef, std::pair<std::string, std::string>>>& items,
                         const std::vector<std::string>& authors) {
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<comments xmlns=\"";
  out += ns::main;
  out += "\"><authors>";
  for (const auto& a : authors) {
    out += "<author>";
    append_escaped_text(out, a);
    out += "</author>";
  }
  out += "</authors><commentList>";
  for (const auto& [cell, body] : items) {
    const auto author = std::find(authors.begin(), authors.end(), body.first) - authors.begin();
    // With authors {"Ann", "Bob"}, a comment by Bob gets authorId 1. The xml:space attribute makes
    // readers keep blanks at the start and end of the text.
    out += "<comment ref=\"" + cell.to_string() + "\" authorId=\"" + std::to_string(author) +
           "\"><text><t xml:space=\"preserve\">";
    append_spreadsheet_text(out, body.second);
    out += "</t></text></comment>";
  }
  out += "</commentList></comments>";
  return out;
}

// Draws one hidden note box per comment. The x:Row and x:Column values tie a box to its cell, so
// they have to name the same cells as the comments part; write_comments fills both lists from the
// same sorted comments.
std::string vml_xml(const std::vector<CellRef>& cells, std::size_t block) {
  std::string out =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
      "data=\"" +
      std::to_string(block) +
      "\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
      "o:connecttype=\"rect\"/></v:shapetype>";
  // Shape ids are numbered from the block that the idmap above declares: block 2 starts at 2049.
  // Passing the sheet's uid as the block gives different sheets different id ranges.
  std::size_t shape = block * 1024 + 1;
  for (const auto& cell : cells) {
    // Cells are 1-based in the model and 0-based in the drawing. For B3, row is 2 and col is 1:
    // the anchor runs from column 2, row 2 to column 4, row 6, which puts the box to the right of
    // its cell, over C3 to E7. The numbers between are offsets inside those cells.
    const std::uint32_t row = cell.row - 1, col = cell.col - 1;
    out += "<v:shape id=\"_x0000_s" + std::to_string(shape++) +
           "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
           "height:59.25pt;z-index:1;visibility:hidden\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill "
           "color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
           "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" +
           std::to_string(col + 1) + ", 15, " + std::to_string(row) + ", 2, " + std::to_string(col + 3) + ", 15, " +
           std::to_string(row + 4) + ", 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row) +
           "</x:Row><x:Column>" + std::to_string(col) + "</x:Column></x:ClientData></v:shape>";
  }
  out += "</xml>";
  return out;
}

}  // namespace

void Worksheet::set_comment(CellRef cell, std::string_view text, std::string_view author) {
  // Comments already in the file have to be loaded before the change, because write_comments
  // rewrites the whole part from this list and would drop those not in it.
  if (!features_.comments_loaded) load_comments();
  touch();
  features_.comments_changed = true;
  // A cell that already has a comment gets its text and author replaced. An empty text is stored
  // like another one and does not remove the comment.
  for (auto& c : features_.comments) {
    if (c.cell == cell) {
      c.text = text;
      c.author = author;
      return;
    }
  }
  features_.comments.push_back({cell, std::string(author), std::string(text)});
}

std::optional<std::string> Worksheet::comment(CellRef cell) const {
  if (!features_.comments_loaded) load_comments();
  // A comment with an empty text comes back as an empty string; nullopt means that the cell has no
  // comment.
  for (const auto& c : features_.comments)
    if (c.cell == cell) return c.text;
  return std::nullopt;
}

// Rebuilds both parts from the comments in memory, then makes sure that the sheet's relationships
// lead to them. Part names and relationships are reused where the sheet has them, so saving again
// does not add a second pair.
void Worksheet::write_comments() {
  auto& package = core_->package;
  auto& rels = package.edit_relationships(part_);
  std::vector<std::pair<CellRef, std::pair<std::string, std::string>>> items;
  std::vector<std::string> authors;
  std::vector<CellRef> cells;
  // Sorts a copy by row, then column, leaving the model's own order alone. The stable sort keeps
  // comments on the same cell in the order in which they were loaded.
  auto sorted = features_.comments;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Comment& a, const Comment& b) {
    return a.cell.row != b.cell.row ? a.cell.row < b.cell.row : a.cell.col < b.cell.col;
  });
  for (const auto& c : sorted) {
    if (std::find(authors.begin(), authors.end(), c.author) == authors.end()) authors.push_back(c.author);
    items.push_back({c.cell, {c.author, c.text}});
    cells.push_back(c.cell);
  }
  // The sheet's comments part and VML drawing are rewritten in place, or created.
  std::string comments_part;
  if (const auto existing = rels.of_kind("comments"); !existing.empty())
    comments_part = resolve_target(part_, existing.front()->target);
  else
    comments_part = package.free_name("xl/comments{}.xml");
  std::string vml_part;
  if (!features_.legacy_drawing_relationship.empty()) {
    if (const auto target = package.target_of(part_, features_.legacy_drawing_relationship)) vml_part = *target;
  }
  if (vml_part.empty()) vml_part = package.free_name("xl/drawings/vmlDrawing{}.vml");

  package.write(comments_part, comments_xml(items, authors), content_type::comments);
  package.content_types().ensure_default("vml", content_type::vml_drawing);
  package.write(vml_part, vml_xml(cells, uid_), content_type::vml_drawing);
  if (rels.of_kind("comments").empty())
    rels.add(ns::relationship_type("comments"), relative_target(part_, comments_part));
  // An id that is missing or leads to no part is replaced by that of a new relationship.
  // load_structure keeps only this id and not the <legacyDrawing> element, so the id has to be
  // current.
  if (features_.legacy_drawing_relationship.empty() || !package.target_of(part_, features_.legacy_drawing_relationship))
    features_.legacy_drawing_relationship = rels.add(ns::relationship_type("vmlDrawing"), relative_target(part_, vml_part));
  // Cleared last, so that an exception in a step above leaves the comments marked as changed.
  features_.comments_changed = false;
}

}  // namespace velto::xlsx
