/*
 * Writes a range of stored rows as XML at the end of a string. The output goes through a small
 * appender that separates making room from writing: room for the fixed markup is claimed once per
 * row or cell, and again after every piece of variable length. Each cell's kind, together with
 * whether it has a formula, decides both its type attribute and the form of its value, so those
 * two choices must stay in step.
 */
#include "core/xlsx/sheet_data_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "core/xlsx/cell_ref.h"
#include "core/xlsx/shared_strings.h"
#include "core/xlsx/xml_text.h"

namespace velto::xlsx {
namespace {

// Appends to a string through a raw pointer: the sheet data of a large sheet is tens of megabytes
// of short pieces, and checking the capacity once per cell instead of once per piece halves the time.
class RawOut {
 public:
  // Bytes up to used_ are real output and the rest of the string is filler, so what the string
  // already held is kept.
  explicit RawOut(std::string& s) : s_(s), used_(s.size()) {}
  // Cuts the filler off. Until then the string is longer than its content and must not be read by
  // others.
  ~RawOut() { s_.resize(used_); }
  // Room for n more bytes; the pointer stays valid until the next ensure.
  void ensure(std::size_t n) {
    // For example, with 1000 bytes used, a capacity of 100000 and n = 128, the size becomes 100000
    // at once; when that is nearly full, the next growth goes to 200000.
    if (s_.size() - used_ >= n) return;
    // Reserved room is taken whole first; past it the string grows by doubling.
    s_.resize(s_.capacity() - used_ >= n + 4096 ? s_.capacity() : std::max(s_.size() * 2, used_ + n + 4096));
  }
  // Neither put checks for room: an ensure covering these bytes must come first.
  void put(char c) { s_[used_++] = c; }
  void put(std::string_view v) {
    std::memcpy(s_.data() + used_, v.data(), v.size());
    used_ += v.size();
  }
  template <class T>
  void number(T value) {
    // The result code is ignored, so this too depends on room ensured beforehand.
    const auto [end, ec] = std::to_chars(s_.data() + used_, s_.data() + s_.size(), value);
    (void)ec;
    used_ = static_cast<std::size_t>(end - s_.data());
  }
  void real(double value) {
    char* begin = s_.data() + used_;
    const auto [end, ec] = std::to_chars(begin, s_.data() + s_.size(), value);
    (void)ec;
    used_ = static_cast<std::size_t>(end - s_.data());
    // 3.0 is printed as "3" and becomes "3.0", which decode_number reads as a real again; "1e+30"
    // already shows what it is and stays.
    const std::string_view digits(begin, static_cast<std::size_t>(end - begin));
    // A real keeps a decimal point so that it reads back as a real.
    if (digits.find_first_of(".e") == std::string_view::npos) put(".0");
  }
  // Text that needs escaping goes through a scratch string.
  void escaped(std::string_view text, bool spreadsheet) {
    scratch_.clear();
    if (spreadsheet) append_spreadsheet_text(scratch_, text);
    else append_escaped_text(scratch_, text);
    // Makes room for this text alone, possibly using up what was left for markup, so callers
    // ensure again before writing the closing tag.
    ensure(scratch_.size());
    put(scratch_);
  }

 private:
  std::string& s_;
  std::size_t used_;
  std::string scratch_;
};

}  // namespace

// `begin` and `end` are positions in the store's row list, not sheet row numbers, and `end` must
// not exceed the length of that list.
void write_sheet_rows(std::string& text, const SheetRows& sheet, std::size_t begin, std::size_t end) {
  using Kind = CellStore::Kind;
  const CellStore& cells = sheet.cells;
  const std::string_view p = sheet.prefix;
  std::vector<std::string> letters;
  // Letters are worked out once per column and kept under the column number. The returned view is
  // for immediate use, since a later call can resize the list and move the strings.
  auto column_text = [&](std::uint32_t col) -> std::string_view {
    if (letters.size() <= col) letters.resize(col + 1);
    if (letters[col].empty()) letters[col] = column_letters(col);
    return letters[col];
  };
  RawOut out(text);
  // Room for the markup of one cell or row besides its texts.
  const std::size_t markup = 128 + 4 * p.size();
  // The name may carry the rest of the tag: open("v>") writes a finished start tag, while
  // open("row r=\"") leaves the attribute value to follow.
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
    const CellStore::Row& row = cells.rows()[i];
    const bool plain = row.cells.empty() && !row.custom_height && !row.hidden && !row.custom_format &&
                       row.outline_level == 0 && !row.collapsed && row.height <= 0.0;
    // The same test as in the reader, applied again because a row in the store may also hold
    // nothing worth writing.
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
      // Covers a whole cell of fixed size. An integer cell writes the prefix four times, opening
      // and closing both c and v, which matches the 4 * p.size() in markup.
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
      const bool has_formula = c.formula != CellStore::kNoFormula;
      // A text cell with a formula is written as "str", whose <v> holds the text itself; without a
      // formula it keeps its index or its <is>. Numbers need no type.
      switch (c.kind) {
        case Kind::boolean: out.put(" t=\"b\""); break;
        case Kind::shared_string: out.put(has_formula ? " t=\"str\"" : " t=\"s\""); break;
        case Kind::inline_string: out.put(has_formula ? " t=\"str\"" : " t=\"inlineStr\""); break;
        case Kind::formula_text: out.put(" t=\"str\""); break;
        case Kind::error: out.put(" t=\"e\""); break;
        default: break;
      }
      // Such a cell still matters for its style or for its place in a merged block.
      if (c.kind == Kind::empty && !has_formula) {
        out.put("/>");
        continue;
      }
      out.put('>');
      if (has_formula) {
        const auto& f = cells.formula(c.formula);
        // Attributes have no fixed length, so they are added to the claim; the extra markup part
        // covers the tag around them.
        out.ensure(f.attributes.size() + markup);
        open("f");
        out.put(f.attributes);
        // A formula may consist of attributes alone, as with the later cells of a shared formula.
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
        // A formula without a stored result ends up with <f> and no <v>.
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
            // The index means nothing in a "str" cell, so the text is looked up; an index outside
            // the table throws here.
            value_text(sheet.strings.text(c.v.index));
          } else {
            open("v>");
            // Written unchanged, which works because the string table keeps its entries in place.
            out.number(c.v.index);
            close("v");
          }
          break;
        case Kind::inline_string:
          if (has_formula) {
            value_text(cells.text(c.v.index));
          } else {
            open("is>");
            open(needs_space_preserve(cells.text(c.v.index)) ? "t xml:space=\"preserve\">" : "t>");
            out.escaped(cells.text(c.v.index), true);
            out.ensure(markup);
            close("t");
            close("is");
          }
          break;
        case Kind::formula_text:
        case Kind::error: value_text(cells.text(c.v.index)); break;
      }
      close("c");
    }
    // The last cell may have left less room than the closing tag needs.
    out.ensure(markup);
    close("row");
  }
}

}  // namespace velto::xlsx
