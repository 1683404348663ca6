// Writing a worksheet part: the elements the model holds are generated, the others written as read,
// all in the order spreadsheet programs require.

#include <algorithm>
#include <charconv>
#include <cstring>

#include "core/xlsx/namespaces.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/worksheet_layout.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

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

// Appends to a string through a raw pointer: the sheet data of a large sheet is tens of megabytes
// of short pieces, and checking the capacity once per cell instead of once per piece halves the time.
class RawOut {
 public:
  explicit RawOut(std::string& s) : s_(s), used_(s.size()) {}
  ~RawOut() { s_.resize(used_); }
  // Room for n more bytes; the pointer stays valid until the next ensure.
  void ensure(std::size_t n) {
    if (s_.size() - used_ >= n) return;
    // Reserved room is taken whole first; past it the string grows by doubling.
    s_.resize(s_.capacity() - used_ >= n + 4096 ? s_.capacity() : std::max(s_.size() * 2, used_ + n + 4096));
  }
  void put(char c) { s_[used_++] = c; }
  void put(std::string_view v) {
    std::memcpy(s_.data() + used_, v.data(), v.size());
    used_ += v.size();
  }
  template <class T>
  void number(T value) {
    const auto [end, ec] = std::to_chars(s_.data() + used_, s_.data() + s_.size(), value);
    (void)ec;
    used_ = static_cast<std::size_t>(end - s_.data());
  }
  void real(double value) {
    char* begin = s_.data() + used_;
    const auto [end, ec] = std::to_chars(begin, s_.data() + s_.size(), value);
    (void)ec;
    used_ = static_cast<std::size_t>(end - s_.data());
    const std::string_view digits(begin, static_cast<std::size_t>(end - begin));
    // A real keeps a decimal point so that it reads back as a real.
    if (digits.find_first_of(".e") == std::string_view::npos) put(".0");
  }
  // Text that needs escaping goes through a scratch string.
  void escaped(std::string_view text, bool spreadsheet) {
    scratch_.clear();
    if (spreadsheet) append_spreadsheet_text(scratch_, text);
    else append_escaped_text(scratch_, text);
    ensure(scratch_.size());
    put(scratch_);
  }

 private:
  std::string& s_;
  std::size_t used_;
  std::string scratch_;
};

void Worksheet::write_rows(std::string& text, std::size_t begin, std::size_t end) const {
  const std::string_view p = prefix_;
  std::vector<std::string> letters;
  auto column_text = [&](std::uint32_t col) -> std::string_view {
    if (letters.size() <= col) letters.resize(col + 1);
    if (letters[col].empty()) letters[col] = column_letters(col);
    return letters[col];
  };
  RawOut out(text);
  // Room for the markup of one cell or row besides its texts.
  const std::size_t markup = 128 + 4 * p.size();
  auto open = [&](std::string_view name) {
    out.put('<');
    out.put(p);
    out.put(name);
  };
  auto close = [&](std::string_view name) {
    out.put("</");
    out.put(p);
    out.put(name);
    out.put('>');
  };
  for (std::size_t i = begin; i < end; ++i) {
    const Row& row = rows_[i];
    const bool plain = row.cells.empty() && !row.custom_height && !row.hidden && !row.custom_format &&
                       row.outline_level == 0 && !row.collapsed && row.height <= 0.0;
    if (plain) continue;
    out.ensure(markup);
    open("row r=\"");
    out.number(row.index);
    out.put('"');
    if (row.custom_format) {
      out.put(" s=\"");
      out.number(row.style);
      out.put("\" customFormat=\"1\"");
    }
    if (row.height > 0.0) {
      out.put(" ht=\"");
      out.number(row.height);
      out.put('"');
      if (row.custom_height) out.put(" customHeight=\"1\"");
    }
    if (row.hidden) out.put(" hidden=\"1\"");
    if (row.outline_level) {
      out.put(" outlineLevel=\"");
      out.number(static_cast<unsigned>(row.outline_level));
      out.put('"');
    }
    if (row.collapsed) out.put(" collapsed=\"1\"");
    if (row.cells.empty()) {
      out.put("/>");
      continue;
    }
    out.put('>');
    for (const auto& c : row.cells) {
      out.ensure(markup);
      open("c r=\"");
      out.put(column_text(c.col));
      out.number(row.index);
      out.put('"');
      if (c.style) {
        out.put(" s=\"");
        out.number(c.style);
        out.put('"');
      }
      const bool has_formula = c.formula != kNoFormula;
      switch (c.kind) {
        case Kind::boolean: out.put(" t=\"b\""); break;
        case Kind::shared_string: out.put(has_formula ? " t=\"str\"" : " t=\"s\""); break;
        case Kind::inline_string: out.put(has_formula ? " t=\"str\"" : " t=\"inlineStr\""); break;
        case Kind::formula_text: out.put(" t=\"str\""); break;
        case Kind::error: out.put(" t=\"e\""); break;
        default: break;
      }
      if (c.kind == Kind::empty && !has_formula) {
        out.put("/>");
        continue;
      }
      out.put('>');
      if (has_formula) {
        const auto& f = formulas_[c.formula];
        out.ensure(f.attributes.size() + markup);
        open("f");
        out.put(f.attributes);
        if (f.text.empty()) {
          out.put("/>");
        } else {
          out.put('>');
          out.escaped(f.text, false);
          out.ensure(markup);
          close("f");
        }
      }
      auto value_text = [&](std::string_view t) {
        open("v>");
        out.escaped(t, true);
        out.ensure(markup);
        close("v");
      };
      switch (c.kind) {
        case Kind::empty: break;
        case Kind::boolean:
          open("v>");
          out.put(c.v.b ? '1' : '0');
          close("v");
          break;
        case Kind::integer:
          open("v>");
          out.number(c.v.i);
          close("v");
          break;
        case Kind::real:
          open("v>");
          out.real(c.v.d);
          close("v");
          break;
        case Kind::shared_string:
          if (has_formula) {
            value_text(core_->strings().text(c.v.index));
          } else {
            open("v>");
            out.number(c.v.index);
            close("v");
          }
          break;
        case Kind::inline_string:
          if (has_formula) {
            value_text(texts_[c.v.index]);
          } else {
            open("is>");
            open(needs_space_preserve(texts_[c.v.index]) ? "t xml:space=\"preserve\">" : "t>");
            out.escaped(texts_[c.v.index], true);
            out.ensure(markup);
            close("t");
            close("is");
          }
          break;
        case Kind::formula_text:
        case Kind::error: value_text(texts_[c.v.index]); break;
      }
      close("c");
    }
    out.ensure(markup);
    close("row");
  }
}

std::string Worksheet::xml_outside_sheet_data(bool head) {
  const std::string& p = prefix_;
  std::string out;
  const int sheet_data_rank = worksheet_element_rank("sheetData");
  if (head) {
    out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
    out += '\n';
    std::string root = root_tag_;
    const bool uses_relationships =
        !drawing_relationship_.empty() || !legacy_drawing_relationship_.empty() || !table_relationships_.empty();
    if (uses_relationships && root.find("xmlns:r=") == std::string::npos)
      root.insert(root.size() - 1, " xmlns:r=\"" + std::string(ns::relationships) + "\"");
    out += root;
  }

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
  if (head) write_pieces(-1);
  const int first_rank = head ? 0 : sheet_data_rank;
  const int last_rank = head ? sheet_data_rank : static_cast<int>(std::size(kWorksheetElements)) - 1;
  for (int rank = first_rank; rank <= last_rank; ++rank) {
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
  if (!head) {
    const auto space = root_tag_.find_first_of(" \t\r\n>/");
    out += "</" + root_tag_.substr(1, space - 1) + '>';
  }
  return out;
}

void Worksheet::save_into_package() {
  if (!dirty_) return;
  write_new_tables();
  write_new_charts();
  if (comments_changed_) write_comments();
  // The sheet is generated while it is compressed, a block of rows at a time, so that a large sheet
  // never exists as one text in memory.
  enum class Step { head, open, rows, close, tail, done };
  struct Stream {
    Worksheet* ws;
    Step step = Step::head;
    std::size_t next_row = 0;
  };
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
            if (!ws.cells_loaded_) {
              chunk += ws.raw_sheet_data_;
              stream.step = Step::tail;
            } else {
              chunk += "<" + ws.prefix_ + "sheetData>";
              stream.step = Step::rows;
            }
            return true;
          case Step::rows: {
            const std::size_t end = std::min(ws.rows_.size(), stream.next_row + kRowsPerChunk);
            ws.write_rows(chunk, stream.next_row, end);
            stream.next_row = end;
            if (end == ws.rows_.size()) stream.step = Step::close;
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
