// Writing a worksheet part: the elements the model holds are generated, the others written as read,
// all in the order spreadsheet programs require.

#include <charconv>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

bool needs_space_preserve(std::string_view text) {
  if (text.empty()) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  return blank(text.front()) || blank(text.back());
}

void append_uint(std::string& out, std::uint32_t value) {
  char buffer[12];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  out.append(buffer, end);
}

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

void Worksheet::write_sheet_data(std::string& out) const {
  const std::string& p = prefix_;
  std::vector<std::string> letters;
  auto column_text = [&](std::uint32_t col) -> const std::string& {
    if (letters.size() <= col) letters.resize(col + 1);
    if (letters[col].empty()) letters[col] = column_letters(col);
    return letters[col];
  };
  out += '<' + p + "sheetData>";
  for (const auto& row : rows_) {
    const bool plain = row.cells.empty() && !row.custom_height && !row.hidden && !row.custom_format &&
                       row.outline_level == 0 && !row.collapsed && row.height <= 0.0;
    if (plain) continue;
    out += '<';
    out += p;
    out += "row r=\"";
    append_uint(out, row.index);
    out += '"';
    if (row.custom_format) {
      out += " s=\"";
      append_uint(out, row.style);
      out += "\" customFormat=\"1\"";
    }
    if (row.height > 0.0) {
      append_number_attribute(out, "ht", row.height);
      if (row.custom_height) out += " customHeight=\"1\"";
    }
    if (row.hidden) out += " hidden=\"1\"";
    if (row.outline_level) {
      out += " outlineLevel=\"";
      append_uint(out, row.outline_level);
      out += '"';
    }
    if (row.collapsed) out += " collapsed=\"1\"";
    if (row.cells.empty()) {
      out += "/>";
      continue;
    }
    out += '>';
    for (const auto& c : row.cells) {
      out += '<';
      out += p;
      out += "c r=\"";
      out += column_text(c.col);
      append_uint(out, row.index);
      out += '"';
      if (c.style) {
        out += " s=\"";
        append_uint(out, c.style);
        out += '"';
      }
      const bool has_formula = c.formula != kNoFormula;
      switch (c.kind) {
        case Kind::boolean: out += " t=\"b\""; break;
        case Kind::shared_string: out += has_formula ? " t=\"str\"" : " t=\"s\""; break;
        case Kind::inline_string: out += has_formula ? " t=\"str\"" : " t=\"inlineStr\""; break;
        case Kind::formula_text: out += " t=\"str\""; break;
        case Kind::error: out += " t=\"e\""; break;
        default: break;
      }
      if (c.kind == Kind::empty && !has_formula) {
        out += "/>";
        continue;
      }
      out += '>';
      if (has_formula) {
        const auto& f = formulas_[c.formula];
        out += '<';
        out += p;
        out += 'f';
        out += f.attributes;
        if (f.text.empty()) {
          out += "/>";
        } else {
          out += '>';
          append_escaped_text(out, f.text);
          out += "</";
          out += p;
          out += "f>";
        }
      }
      auto open_v = [&] {
        out += '<';
        out += p;
        out += "v>";
      };
      auto close_v = [&] {
        out += "</";
        out += p;
        out += "v>";
      };
      switch (c.kind) {
        case Kind::empty: break;
        case Kind::boolean:
          open_v();
          out += c.v.b ? '1' : '0';
          close_v();
          break;
        case Kind::integer:
          open_v();
          append_integer(out, c.v.i);
          close_v();
          break;
        case Kind::real:
          open_v();
          append_real(out, c.v.d);
          close_v();
          break;
        case Kind::shared_string:
          open_v();
          if (has_formula) append_spreadsheet_text(out, core_->strings().text(c.v.index));
          else append_uint(out, c.v.index);
          close_v();
          break;
        case Kind::inline_string:
          if (has_formula) {
            open_v();
            append_spreadsheet_text(out, texts_[c.v.index]);
            close_v();
          } else {
            out += '<' + p + "is><" + p;
            out += needs_space_preserve(texts_[c.v.index]) ? "t xml:space=\"preserve\">" : "t>";
            append_spreadsheet_text(out, texts_[c.v.index]);
            out += "</" + p + "t></" + p + "is>";
          }
          break;
        case Kind::formula_text:
        case Kind::error:
          open_v();
          append_spreadsheet_text(out, texts_[c.v.index]);
          close_v();
          break;
      }
      out += "</";
      out += p;
      out += "c>";
    }
    out += "</";
    out += p;
    out += "row>";
  }
  out += "</" + p + "sheetData>";
}

std::string Worksheet::to_xml() {
  const std::string& p = prefix_;
  std::string out;
  std::size_t cells = 0;
  for (const auto& row : rows_) cells += row.cells.size();
  out.reserve(cells * 48 + rows_.size() * 24 + raw_sheet_data_.size() + 4096);
  out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += '\n';
  std::string root = root_tag_;
  const bool uses_relationships =
      !drawing_relationship_.empty() || !legacy_drawing_relationship_.empty() || !table_relationships_.empty();
  if (uses_relationships && root.find("xmlns:r=") == std::string::npos)
    root.insert(root.size() - 1, " xmlns:r=\"" + std::string(ns::relationships) + "\"");
  out += root;

  auto write_pieces = [&](int rank) {
    for (const auto& piece : pieces_)
      if (piece.rank == rank) out += piece.xml;
  };
  auto write_fragment = [&](std::string_view name) {
    const auto it = fragments_.find(name);
    if (it == fragments_.end()) return;
    if (it->second.doc) out += node_to_xml(it->second.doc->document_element());
    else out += it->second.xml;
  };
  write_pieces(-1);
  for (int rank = 0; rank < static_cast<int>(std::size(kWorksheetElements)); ++rank) {
    const std::string_view name = kWorksheetElements[rank];
    if (is_worksheet_fragment(name)) {
      write_fragment(name);
    } else if (name == "dimension") {
      if (!cells_loaded_) {
        write_fragment("dimension");
      } else {
        const std::uint32_t rows = max_row(), cols = max_col();
        out += '<' + p + "dimension ref=\"";
        out += rows && cols ? CellRangeRef{{1, 1}, {rows, cols}}.to_string() : "A1";
        out += "\"/>";
      }
    } else if (name == "cols") {
      if (!columns_.empty()) {
        out += '<' + p + "cols>";
        for (auto it = columns_.begin(); it != columns_.end();) {
          auto last = it;
          auto next = std::next(it);
          while (next != columns_.end() && next->first == last->first + 1 && next->second == it->second) {
            last = next;
            ++next;
          }
          const Column& c = it->second;
          out += '<' + p + "col min=\"" + std::to_string(it->first) + "\" max=\"" + std::to_string(last->first) + '"';
          // A width is required; columns set only hidden or styled take the usual default.
          append_number_attribute(out, "width", c.width.value_or(9.140625));
          if (c.style) out += " style=\"" + std::to_string(c.style) + '"';
          if (c.hidden) out += " hidden=\"1\"";
          if (c.best_fit) out += " bestFit=\"1\"";
          if (c.custom_width || c.width) out += " customWidth=\"1\"";
          if (c.outline_level) out += " outlineLevel=\"" + std::to_string(c.outline_level) + '"';
          if (c.collapsed) out += " collapsed=\"1\"";
          out += "/>";
          it = next;
        }
        out += "</" + p + "cols>";
      }
    } else if (name == "sheetData") {
      if (cells_loaded_) write_sheet_data(out);
      else out += raw_sheet_data_;
    } else if (name == "mergeCells") {
      if (!merges_.empty()) {
        out += '<' + p + "mergeCells count=\"" + std::to_string(merges_.blocks().size()) + "\">";
        for (const auto& m : merges_.blocks()) out += '<' + p + "mergeCell ref=\"" + m.to_string() + "\"/>";
        out += "</" + p + "mergeCells>";
      }
    } else if (name == "conditionalFormatting") {
      write_pieces(rank);
      int priority = max_priority_;
      for (const auto& [range, scale] : new_color_scales_) {
        out += '<' + p + "conditionalFormatting sqref=\"" + range + "\"><" + p + "cfRule type=\"colorScale\" priority=\"" +
               std::to_string(++priority) + "\"><" + p + "colorScale>";
        for (const auto* point : {&scale.lower, &scale.upper}) {
          static constexpr const char* kinds[] = {"num", "min", "max", "percent", "percentile"};
          out += '<' + p + "cfvo type=\"" + kinds[static_cast<int>(point->kind)] + '"';
          if (point->kind != ColorScalePoint::Kind::min && point->kind != ColorScalePoint::Kind::max) {
            append_number_attribute(out, "val", point->value);
          }
          out += "/>";
        }
        for (const auto* point : {&scale.lower, &scale.upper})
          out += '<' + p + "color rgb=\"" + Color::from_rgb(point->rgb).rgb + "\"/>";
        out += "</" + p + "colorScale></" + p + "cfRule></" + p + "conditionalFormatting>";
      }
      continue;  // its pieces are written
    } else if (name == "drawing") {
      if (!drawing_relationship_.empty()) out += '<' + p + "drawing r:id=\"" + drawing_relationship_ + "\"/>";
    } else if (name == "legacyDrawing") {
      if (!legacy_drawing_relationship_.empty())
        out += '<' + p + "legacyDrawing r:id=\"" + legacy_drawing_relationship_ + "\"/>";
    } else if (name == "tableParts") {
      if (!table_relationships_.empty()) {
        out += '<' + p + "tableParts count=\"" + std::to_string(table_relationships_.size()) + "\">";
        for (const auto& id : table_relationships_) out += '<' + p + "tablePart r:id=\"" + id + "\"/>";
        out += "</" + p + "tableParts>";
      }
    }
    write_pieces(rank);
  }
  const auto space = root_tag_.find_first_of(" \t\r\n>/");
  out += "</" + root_tag_.substr(1, space - 1) + '>';
  return out;
}

void Worksheet::save_into_package() {
  if (!dirty_) return;
  write_new_tables();
  write_new_charts();
  if (comments_changed_) write_comments();
  core_->package.write(part_, to_xml(), content_type::worksheet);
}

}  // namespace velto::xlsx
