// Writing a worksheet part: the elements the model holds are generated, the others written as read,
// all in the order spreadsheet programs require.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/sheet_data_writer.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// The value is formatted with to_chars, which gives the shortest text that reads back as the same
// double and uses a point whatever the locale. 32 characters hold any double in that form, so the
// error code can be ignored. For "width" and 9.140625 the text added is a space and then
// width="9.140625".
void append_number_attribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
  out += '"';
}

}  // namespace

// Called twice per save: with head true for everything up to sheetData, then with head false for
// everything after it and the closing root tag. Both calls walk kWorksheetElements by rank, so the
// position of a name in that table decides where its element lands in the part.
std::string Worksheet::xml_outside_sheet_data(bool head) {
  const std::string& p = prefix_;
  std::string out;
  const int sheet_data_rank = worksheet_element_rank("sheetData");
  if (head) {
    out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    out += '\n';
    std::string root = root_tag_;
    // The elements built below write r:id with a fixed prefix, so the root must declare xmlns:r
    // even when the sheet read did not. These lists have to be filled before the head is
    // generated.
    const bool uses_relationships =
        !features_.drawing_relationship.empty() || !features_.legacy_drawing_relationship.empty() || !features_.table_relationships.empty();
    // The declaration goes in just before the last character of the root tag, its closing '>'.
    if (uses_relationships && root.find("xmlns:r=") == std::string::npos)
      root.insert(root.size() - 1, " xmlns:r=\"" + std::string(ns::relationships) + "\"");
    out += root;
  }

  // Pieces of equal rank keep their order in pieces_, so repeated elements of one kind come out in
  // the sequence they are held.
  auto write_pieces = [&](int rank) {
    for (const auto& piece : pieces_)
      if (piece.rank == rank) out += piece.xml;
  };
  // A fragment that has a parsed document is serialised from it, because edits such as
  // freeze_panes change the document and not the stored text. Otherwise the stored text goes out
  // unchanged.
  auto write_fragment = [&](std::string_view name) {
    const auto it = fragments_.find(name);
    if (it == fragments_.end()) return;
    if (it->second.doc) out += node_to_xml(it->second.doc->document_element());
    else out += it->second.xml;
  };
  // Pieces with rank -1 stand before every ranked element, directly after the root tag.
  if (head) write_pieces(-1);
  const int first_rank = head ? 0 : sheet_data_rank;
  // Both bounds are inclusive. The head stops at sheetData and the tail starts there again, so the
  // tail writes the pieces of that rank after the rows.
  const int last_rank = head ? sheet_data_rank : static_cast<int>(std::size(kWorksheetElements)) - 1;
  for (int rank = first_rank; rank <= last_rank; ++rank) {
    const std::string_view name = kWorksheetElements[rank];
    if (is_worksheet_fragment(name)) {
      write_fragment(name);
    } else if (name == "dimension") {
      if (row_producer_) {
        // The rows are not known yet; readers do without the element.
      } else if (!cells_loaded_) {
        // Cells that were not loaded are saved from their raw text, so the dimension read with
        // them still fits.
        write_fragment("dimension");
      } else {
        // The range runs from A1 to the last used row and column: 5 rows and 3 columns give A1:C5.
        // If either count is zero, the sheet is empty and A1 stands in.
        const std::uint32_t rows = max_row(), cols = max_col();
        out += '<' + p + "dimension ref=\"";
        out += rows && cols ? CellRangeRef{{1, 1}, {rows, cols}}.to_string() : "A1";
        out += "\"/>";
      }
    } else if (name == "cols") {
      if (!columns_.empty()) {
        out += '<' + p + "cols>";
        // Each run becomes one col element covering first to last, so columns 2 to 4 in one run
        // give min="2" max="4".
        columns_.for_each_run([&](std::uint32_t first, std::uint32_t last, const ColumnFormat& c) {
          out += '<' + p + "col min=\"" + std::to_string(first) + "\" max=\"" + std::to_string(last) + '"';
          // A width is required; columns set only hidden or styled take the usual default.
          append_number_attribute(out, "width", c.width.value_or(9.140625));
          if (c.style) out += " style=\"" + std::to_string(c.style) + '"';
          if (c.hidden) out += " hidden=\"1\"";
          if (c.best_fit) out += " bestFit=\"1\"";
          // An explicit width counts as custom even when the flag is not set; the default width
          // written above does not.
          if (c.custom_width || c.width) out += " customWidth=\"1\"";
          if (c.outline_level) out += " outlineLevel=\"" + std::to_string(c.outline_level) + '"';
          if (c.collapsed) out += " collapsed=\"1\"";
          out += "/>";
        });
        out += "</" + p + "cols>";
      }
    } else if (name == "sheetData") {
      // The element itself is written by the stream; only what follows it here.
      if (head) break;
    } else if (name == "mergeCells") {
      if (!merges_.empty()) {
        out += '<' + p + "mergeCells count=\"" + std::to_string(merges_.blocks().size()) + "\">";
        for (const auto& m : merges_.blocks()) out += '<' + p + "mergeCell ref=\"" + m.to_string() + "\"/>";
        out += "</" + p + "mergeCells>";
      }
    } else if (name == "conditionalFormatting") {
      write_pieces(rank);
      // New rules are numbered after the highest priority in use, so with a maximum of 3 the added
      // scales get 4, 5 and so on.
      int priority = features_.max_priority;
      for (const auto& [range, scale] : features_.new_color_scales) {
        out += '<' + p + "conditionalFormatting sqref=\"" + range + "\"><" + p + "cfRule type=\"colorScale\" priority=\"" +
               std::to_string(++priority) + "\"><" + p + "colorScale>";
        // The lower point comes before the upper one, here and in the colour loop below, since
        // thresholds and colours are matched by position.
        for (const auto* point : {&scale.lower, &scale.upper}) {
          // Indexed by the numeric value of ColorScalePoint::Kind, so the order must follow that
          // enumeration.
          static constexpr const char* kinds[] = {"num", "min", "max", "percent", "percentile"};
          out += '<' + p + "cfvo type=\"" + kinds[static_cast<int>(point->kind)] + '"';
          // A minimum or maximum is taken from the cells themselves and needs no val.
          if (point->kind != ColorScalePoint::Kind::min && point->kind != ColorScalePoint::Kind::max) {
            append_number_attribute(out, "val", point->value);
          }
          out += "/>";
        }
        // The format wants all cfvo elements before the first color, hence a second loop over the
        // same points.
        for (const auto* point : {&scale.lower, &scale.upper})
          out += '<' + p + "color rgb=\"" + Color::from_rgb(point->rgb).rgb + "\"/>";
        out += "</" + p + "colorScale></" + p + "cfRule></" + p + "conditionalFormatting>";
      }
      continue;  // its pieces are written
    } else if (name == "drawing") {
      if (!features_.drawing_relationship.empty()) out += '<' + p + "drawing r:id=\"" + features_.drawing_relationship + "\"/>";
    } else if (name == "legacyDrawing") {
      if (!features_.legacy_drawing_relationship.empty())
        out += '<' + p + "legacyDrawing r:id=\"" + features_.legacy_drawing_relationship + "\"/>";
    } else if (name == "tableParts") {
      if (!features_.table_relationships.empty()) {
        out += '<' + p + "tableParts count=\"" + std::to_string(features_.table_relationships.size()) + "\">";
        for (const auto& id : features_.table_relationships) out += '<' + p + "tablePart r:id=\"" + id + "\"/>";
        out += "</" + p + "tableParts>";
      }
    }
    // Pieces follow the generated element of the same rank.
    write_pieces(rank);
  }
  if (!head) {
    // The closing tag repeats the name in the root tag with its prefix: from "<x:worksheet
    // xmlns..." the cut runs from position 1 to the first space and gives "x:worksheet".
    const auto space = root_tag_.find_first_of(" \t\r\n>/");
    out += "</" + root_tag_.substr(1, space - 1) + '>';
  }
  return out;
}

// New tables, charts and comments are written before the stream starts. write_new_tables adds to
// table_relationships, which the head reads for the namespace and the tail for tableParts, so
// running it later would leave the new tables out of the sheet.
void Worksheet::save_into_package() {
  if (!dirty_) return;
  write_new_tables();
  write_new_charts();
  if (features_.comments_changed) write_comments();
  // The sheet is generated while it is compressed, a block of rows at a time, so that a large sheet
  // never exists as one text in memory.
  enum class Step { head, open, rows, close, tail, done };
  // The state kept between calls of the generator. next_row is an index into cells_.rows(), not a
  // sheet row number.
  struct Stream {
    Worksheet* ws;
    Step step = Step::head;
    std::size_t next_row = 0;
  };
  // Each call of the generator appends one portion to chunk and returns true; false means that the
  // part is complete. It holds a bare pointer to this sheet, which must stay alive until the
  // stream ends.
  core_->package.write_stream(
      part_,
      [stream = Stream{this}](std::string& chunk) mutable {
        Worksheet& ws = *stream.ws;
        constexpr std::size_t kRowsPerChunk = 2000;
        switch (stream.step) {
          case Step::head:
            chunk += ws.xml_outside_sheet_data(true);
            stream.step = Step::open;
            return true;
          case Step::open:
            // The raw text takes the place of the whole sheetData element, so the steps that write
            // rows and the closing tag are skipped.
            if (!ws.cells_loaded_) {
              chunk += ws.raw_sheet_data_;
              stream.step = Step::tail;
            } else {
              chunk += "<" + ws.prefix_ + "sheetData>";
              stream.step = Step::rows;
            }
            return true;
          case Step::rows: {
            // Rows already in cells_ are dropped before the producer runs, so each portion holds
            // just what that call added. Clearing again after writing keeps memory at the size of
            // one portion.
            if (ws.row_producer_) {
              // The producer's rows of one call are written and dropped; its last call may add none.
              ws.cells_.clear_rows();
              const bool more = ws.row_producer_(ws);
              write_sheet_rows(chunk, {ws.cells_, ws.core_->strings(), ws.prefix_}, 0, ws.cells_.rows().size());
              ws.cells_.clear_rows();
              // The end is acted on after writing, so rows added by the producer's last call are
              // still saved.
              if (!more) stream.step = Step::close;
              return true;
            }
            // With 4500 rows the calls write 0 to 2000, 2000 to 4000 and 4000 to 4500. A sheet
            // without rows gives an empty range and moves straight on to the closing tag.
            const std::size_t end = std::min(ws.cells_.rows().size(), stream.next_row + kRowsPerChunk);
            write_sheet_rows(chunk, {ws.cells_, ws.core_->strings(), ws.prefix_}, stream.next_row, end);
            stream.next_row = end;
            if (end == ws.cells_.rows().size()) stream.step = Step::close;
            return true;
          }
          case Step::close:
            chunk += "</" + ws.prefix_ + "sheetData>";
            stream.step = Step::tail;
            return true;
          case Step::tail:
            chunk += ws.xml_outside_sheet_data(false);
            stream.step = Step::done;
            return true;
          case Step::done: return false;
        }
        return false;
      },
      content_type::worksheet);
}

}  // namespace velto::xlsx
