/*
 * Turns a set of tables into one JSON text in memory, and replaces a file on disk with given
 * bytes. A chainable writer appends tokens to a single string: write_standin puts the header
 * fields and then hands each table to write_table, which puts its names, columns and rows. In
 * template mode the columns carry their full definitions and the rows stay empty; otherwise they
 * carry name and type and the cells follow. The writer does not track nesting, so commas and
 * brackets come from the callers and their order of calls is what keeps the JSON well formed.
 */
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "core/fs/file_io.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/files/standin_document.h"

namespace velto::engine {
namespace {

class JsonOut {
 public:
  // Gives out the buffer itself, so that write_standin can reserve room before writing and move
  // the text out at the end.
  std::string& bytes() { return out_; }

  JsonOut& raw(std::string_view s) {
    out_.append(s);
    return *this;
  }

  JsonOut& integer(std::int64_t v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
    // cannot run out of room and ec needs no check.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, end);
    return *this;
  }

  JsonOut& real(double v) {
    // JSON has no literal for NaN or the infinities, so they go out as strings and a real cell may
    // hold either a number or one of these three words.
    if (std::isnan(v)) return raw("\"nan\"");
    if (std::isinf(v)) return raw(v < 0 ? "\"-inf\"" : "\"inf\"");
    char buffer[32];
    // Without a format this gives the shortest text that reads back to the same double: 0.1 stays
    // 0.1, and 2.0 becomes 2, which looks like an integer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out_.append(buffer, end);
    return *this;
  }

  JsonOut& text(std::string_view s) {
    out_ += '"';
    std::size_t i = 0;
    while (i < s.size()) {
      // Plain char may be signed; without the cast bytes from 0x80 up would be negative and miss
      // the test below.
      const auto b = static_cast<unsigned char>(s[i]);
      if (b >= 0x80) {
        const std::size_t start = i;
        // Moves i past what it read. U+FFFD after a single byte means a malformed byte, while a
        // genuine U+FFFD takes three bytes in UTF-8 and is copied unchanged like other valid
        // characters.
        const char32_t c = text::next_code_point(s, i);
        if (c == 0xFFFD && i - start == 1)
          out_ += "\\ufffd";  // not UTF-8: the file must stay readable
        else
          out_.append(s.data() + start, i - start);
        continue;
      }
      ++i;
      switch (b) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        default:
          if (b < 0x20)
            out_ += fmt::format("\\u{:04x}", b);
          else
            out_ += static_cast<char>(b);
      }
    }
    out_ += '"';
    return *this;
  }

  // Tries the alternatives one by one; a value that holds none of the four is written as null.
  JsonOut& value(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return integer(*i);
    if (const auto* d = std::get_if<double>(&v)) return real(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return text(*s);
    if (const auto* b = std::get_if<bool>(&v)) return raw(*b ? "true" : "false");
    return raw("null");
  }

  JsonOut& field(std::string_view name) {
    text(name);
    return raw(": ");
  }

 private:
  std::string out_;
};

void write_column_definition(JsonOut& j, const ColumnDef& d) {
  j.raw("{").field("name").text(d.name);
  // The enumerator's number goes into the file, so renumbering the column types changes the
  // meaning of files already written.
  j.raw(", ").field("type").integer(static_cast<int>(d.type));
  j.raw(", ").field("width").integer(d.width);
  j.raw(", ").field("prec").integer(d.precision);
  j.raw(", ").field("title").text(d.title);
  j.raw(", ").field("formula").text(d.formula);
  j.raw(", ").field("afor").value(d.afor);
  j.raw(", ").field("xrm").value(d.xrm);
  j.raw(", ").field("ref").text(d.ref);
  j.raw(", ").field("desc").text(d.description);
  j.raw(", ").field("min").value(d.min);
  j.raw(", ").field("max").value(d.max);
  j.raw(", ").field("scale").value(d.scale);
  j.raw(", ").field("p13").value(d.p13);
  j.raw(", ").field("p14").value(d.p14);
  j.raw(", ").field("default").value(d.default_value);
  j.raw("}");
}

// Does not check the row against the column's length. A new storage kind needs its own case:
// falling out of the switch writes nothing and leaves a gap between two commas.
void write_cell(JsonOut& j, const Column& c, std::size_t row) {
  switch (c.storage()) {
    case Storage::Int: j.integer(c.ints()[row]); return;
    case Storage::Real: j.real(c.reals()[row]); return;
    case Storage::Text: j.text(c.texts()[row]); return;
  }
}

void write_table(JsonOut& j, const TableOut& out, bool as_template) {
  const Table& t = *out.table;
  j.raw("    {\n");
  j.raw("      ").field("name").text(t.name()).raw(",\n");
  j.raw("      ").field("description").text(t.description()).raw(",\n");
  j.raw("      ").field("key").text(t.key()).raw(",\n");
  j.raw("      ").field("template").text(t.template_name()).raw(",\n");
  j.raw("      ").field("columns").raw("[");
  for (std::size_t k = 0; k < out.columns.size(); ++k) {
    // The list holds indices into the table, so it sets both which columns are written and their
    // order. The row loop below walks the same list, which keeps cells in line with their headers.
    const Column& c = t.column(out.columns[k]);
    j.raw(k == 0 ? "\n        " : ",\n        ");
    if (as_template) {
      write_column_definition(j, c.def());
    } else {
      j.raw("{").field("name").text(c.name()).raw(", ").field("type").integer(static_cast<int>(c.type())).raw("}");
    }
  }
  j.raw(out.columns.empty() ? "],\n" : "\n      ],\n");
  j.raw("      ").field("rows").raw("[");
  const std::size_t rows = as_template ? 0 : t.rows();
  for (std::size_t r = 0; r < rows; ++r) {
    j.raw(r == 0 ? "\n        [" : ",\n        [");
    for (std::size_t k = 0; k < out.columns.size(); ++k) {
      if (k) j.raw(", ");
      write_cell(j, t.column(out.columns[k]), r);
    }
    j.raw("]");
  }
  j.raw(rows == 0 ? "]\n" : "\n      ]\n");
  j.raw("    }");
}

}  // namespace

std::string write_standin(std::string_view kind, std::string_view template_name, const std::vector<TableOut>& tables,
                          bool as_template) {
  JsonOut j;
  std::size_t cells = 0;
  // Rough size only: the header counts as one more row, so 3 columns and 10 rows give 33 cells and
  // 256 + 198 = 454 bytes reserved. A longer text still grows as needed.
  for (const auto& t : tables) cells += t.columns.size() * (as_template ? 1 : t.table->rows() + 1);
  j.bytes().reserve(256 + cells * 6);
  j.raw("{\n");
  j.raw("  ").field("format").text(kStandinFormat).raw(",\n");
  j.raw("  ").field("version").integer(kStandinVersion).raw(",\n");
  j.raw("  ").field("kind").text(kind).raw(",\n");
  j.raw("  ").field("template").text(template_name).raw(",\n");
  j.raw("  ").field("tables").raw("[");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    j.raw(i == 0 ? "\n" : ",\n");
    write_table(j, tables[i], as_template);
  }
  j.raw(tables.empty() ? "]\n" : "\n  ]\n");
  j.raw("}\n");
  // bytes() returns a reference, so without the move the whole text would be copied.
  return std::move(j.bytes());
}

void write_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  try {
    // The qualifier matters: the bare name would find this very function and recurse.
    fs::write_file_atomically(path, bytes);
  } catch (const std::exception& e) {
    throw RastrEngineError(fmt::format("Не удалось записать файл {}: {}", text::path_text(path), e.what()));
  }
}

}  // namespace velto::engine
