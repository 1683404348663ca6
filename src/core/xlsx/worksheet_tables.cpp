// Worksheet tables: a block with titled columns, a named style and row or column stripes.

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/xlsx/names.h"
#include "core/xlsx/namespaces.h"
#include "core/xlsx/part_names.h"
#include "core/xlsx/workbook_core.h"
#include "core/xlsx/worksheet.h"
#include "core/xlsx/xml_dom.h"
#include "core/xlsx/xml_text.h"

#include <set>

namespace velto::xlsx {
namespace {

// Builds the whole table part. The filter takes the same range as the table, titles included, and
// column ids count from 1 in sheet order. The names in columns must equal the texts of the title
// cells, which add_table ensures before it queues the table.
std::string table_xml(const std::string& name, std::uint32_t id, const TableSpec& spec,
                      const std::vector<std::string>& columns) {
  const std::string ref = spec.range.to_string();
  std::string out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
  out += "\n<table xmlns=\"";
  out += ns::main;
  out += "\" id=\"" + std::to_string(id) + "\" name=\"";
  append_escaped_attribute(out, name);
  out += "\" displayName=\"";
  append_escaped_attribute(out, name);
  out += "\" ref=\"" + ref + "\" totalsRowShown=\"0\"><autoFilter ref=\"" + ref + "\"/>";
  out += "<tableColumns count=\"" + std::to_string(columns.size()) + "\">";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    out += "<tableColumn id=\"" + std::to_string(i + 1) + "\" name=\"";
    append_spreadsheet_attribute(out, columns[i]);
    out += "\"/>";
  }
  out += "</tableColumns><tableStyleInfo name=\"";
  append_escaped_attribute(out, spec.style_name);
  out += "\" showFirstColumn=\"";
  out += spec.show_first_column ? '1' : '0';
  out += "\" showLastColumn=\"";
  out += spec.show_last_column ? '1' : '0';
  out += "\" showRowStripes=\"";
  out += spec.show_row_stripes ? '1' : '0';
  out += "\" showColumnStripes=\"";
  out += spec.show_column_stripes ? '1' : '0';
  out += "\"/></table>";
  return out;
}

}  // namespace

// Checks the range, settles the column titles in the cells and queues the table; its part is
// written by write_new_tables when the sheet is saved. The returned name is the one reserved in
// the workbook, which may differ from the one asked for.
std::string Worksheet::add_table(const TableSpec& table) {
  // The title cells are read and perhaps rewritten below, so the cells must be loaded first.
  ensure_cells();
  TableSpec spec = table;
  if (spec.range.last.row > kMaxRows || spec.range.last.col > kMaxColumns || spec.range.first.row < 1 ||
      spec.range.first.col < 1)
    throw ValueError("Диапазон таблицы вне листа: " + spec.range.to_string());
  // A table needs a row under its titles.
  if (spec.range.rows() < 2) {
    // A range of one row grows downwards: B2:D2 becomes B2:D3. On the last row of the sheet there
    // is no room for that, so the call fails.
    if (spec.range.last.row >= kMaxRows) throw ValueError("Таблице нужна строка под заголовками");
    spec.range.last.row += 1;
  }
  // The check comes after the range has grown, so the added row counts too. tables() also returns
  // tables still waiting to be saved, which keeps two new ones from overlapping.
  for (const auto& other : tables())
    if (other.range.intersects(spec.range))
      throw ValueError("Таблица " + spec.range.to_string() + " пересекается с таблицей " + other.name);

  // Column names are the title texts, made unique; the title cells get exactly those texts.
  std::vector<std::string> columns;
  // Holds case-folded names, because column names that differ only in case count as equal.
  std::set<std::string> used;
  for (std::uint32_t col = spec.range.first.col; col <= spec.range.last.col; ++col) {
    const CellRef cell{spec.range.first.row, col};
    std::string title = to_display_text(value(cell));
    // The number is the position within the table, not the sheet column: an empty title in the
    // third column gives "Столбец3".
    if (title.empty()) title = "Столбец" + std::to_string(col - spec.range.first.col + 1);
    std::string unique = title;
    // The suffix is always added to the original title and grows until the name is free. Titles
    // Sum, sum, Sum become Sum, sum2, Sum3.
    for (int n = 2; used.count(text::casefold(unique)); ++n) unique = title + std::to_string(n);
    used.insert(text::casefold(unique));
    // A title that is not text, such as the number 2024, is replaced by its display text; a text
    // cell that already matches is left alone.
    if (!std::holds_alternative<std::string>(value(cell)) || std::get<std::string>(value(cell)) != unique)
      set_value(cell, unique);
    columns.push_back(std::move(unique));
  }
  touch();
  NewTable entry;
  entry.name = core_->reserve_table_name(sanitize_table_name(spec.name));
  entry.id = core_->reserve_table_id();
  // The adjusted copy is kept, so the saved range includes any row added above.
  entry.spec = spec;
  entry.columns = std::move(columns);
  features_.new_tables.push_back(entry);
  return entry.name;
}

// Combines the tables stored in the package with those still queued. The stored ones are parsed
// from their parts on every call.
std::vector<TableInfo> Worksheet::tables() const {
  ensure_structure();
  std::vector<TableInfo> out;
  for (const auto& id : features_.table_relationships) {
    const auto part = core_->package.target_of(part_, id);
    // A relationship whose target cannot be found is passed over instead of failing the whole
    // list.
    if (!part || !core_->package.exists(*part)) continue;
    const auto doc = parse_xml(core_->package.read(*part), "table");
    const auto root = doc.document_element();
    TableInfo info;
    info.name = attribute(root, "displayName") ? attribute(root, "displayName").value() : attribute(root, "name").value();
    info.range = CellRangeRef::parse(attribute(root, "ref").value());
    info.style_name = attribute(child(root, "tableStyleInfo"), "name").value();
    out.push_back(std::move(info));
  }
  // Queued tables have no part yet, so their details come from the request itself.
  for (const auto& t : features_.new_tables) out.push_back({t.name, t.spec.range, t.spec.style_name});
  return out;
}

// Turns each queued table into a part and links it to the sheet. From then on tables() finds it
// through its relationship, and the queue is emptied so that it is neither listed nor written
// twice.
void Worksheet::write_new_tables() {
  for (const auto& t : features_.new_tables) {
    const std::string part = core_->package.free_name("xl/tables/table{}.xml");
    core_->package.write(part, table_xml(t.name, t.id, t.spec, t.columns), content_type::table);
    // The relationship id is kept because the sheet's tableParts element refers to it; the target
    // path is written relative to the sheet part.
    features_.table_relationships.push_back(
        core_->package.edit_relationships(part_).add(ns::relationship_type("table"), relative_target(part_, part)));
  }
  features_.new_tables.clear();
}

}  // namespace velto::xlsx
