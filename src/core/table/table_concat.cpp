/*
 * Builds one table from several, either under one another or side by side. The public overloads
 * reduce their arguments to a list of pointers and pass it to one of two workers. The row worker
 * first collects the union of headings and the total row count, then makes the labels, then fills
 * the columns one by one. The column worker takes the labels of the first table and appends the
 * columns of each table in turn.
 */
#include "core/table/table_concat.h"

#include <fmt/format.h>

#include <unordered_map>

#include "core/error/error.h"
#include "core/table/table_columns.h"

namespace velto {
namespace {

// Joins the labels level by level, so the parts must agree on the number of levels. There must be
// at least one part, because the first one sets that number; rows serves to reserve space.
RowLabels concat_labels(const std::vector<const DataTable*>& parts, std::size_t rows) {
  const std::size_t levels = parts.front()->labels().level_count();
  for (const auto* part : parts)
    if (part->labels().level_count() != levels)
      throw ValueError(fmt::format("Уровней меток строк {} и {}: таблицы не соединить", levels,
                                   part->labels().level_count()));
  std::vector<Column> out(levels);
  for (std::size_t level = 0; level < levels; ++level) {
    out[level].reserve(rows);
    for (const auto* part : parts) out[level].append(part->labels().level(level));
  }
  // Level names survive if the parts agree on the whole list. One differing name blanks them all:
  // {"id", "day"} with {"id", "date"} gives two empty names.
  std::vector<std::string> names = parts.front()->labels().level_names();
  for (const auto* part : parts)
    if (part->labels().level_names() != names) names.assign(levels, std::string());
  return RowLabels::from_levels(std::move(out), std::move(names));
}

DataTable rows_of_parts(const std::vector<const DataTable*>& tables, ConcatOptions options) {
  std::vector<const DataTable*> parts;
  for (const auto* table : tables)
    if (table->column_count() || table->row_count()) parts.push_back(table);
  // Later code reads the first part, so an empty list has to end here.
  if (parts.empty()) return {};

  const std::size_t levels = parts.front()->heading_levels();
  std::vector<ColumnKey> keys;
  std::unordered_map<ColumnKey, std::size_t, ColumnKeyHash> key_positions;
  std::size_t rows = 0;
  for (const auto* part : parts) {
    // A part that has rows but no columns passes this check whatever its depth, since it adds no
    // headings and gives nulls in the result.
    if (part->heading_levels() != levels && part->column_count())
      throw ValueError(fmt::format("Уровней заголовков {} и {}: таблицы не соединить", levels,
                                   part->heading_levels()));
    rows += part->row_count();
    // The emplace succeeds for a heading not met before, which keeps keys free of repeats and in
    // order of first appearance.
    for (const auto& key : part->keys())
      if (key_positions.emplace(key, keys.size()).second) keys.push_back(key);
  }

  DataTable out(options.ignore_labels ? RowLabels::range(rows) : concat_labels(parts, rows));
  // Each part adds exactly its own row count to each column, as cells or as nulls, so rows stay
  // aligned. With x, y in a part of 2 rows and y, z in a part of 3, x gets 2 cells and 3 nulls, z
  // gets 2 nulls and 3 cells.
  for (const auto& key : keys) {
    Column cells;
    for (const auto* part : parts) {
      const auto found = part->find(key);
      if (found) cells.append(part->column(*found));
      else cells.append_nulls(part->row_count());
    }
    out.add_column(key, std::move(cells));
  }
  copy_heading_level_names(*parts.front(), out);
  return out;
}

// Empty tables are not passed over here: one with 0 rows beside one with 5 throws.
DataTable columns_of_parts(const std::vector<const DataTable*>& tables) {
  if (tables.empty()) return {};
  DataTable out(tables.front()->labels());
  for (const auto* table : tables) {
    if (table->row_count() != out.row_count())
      throw ValueError(fmt::format("Строк {} и {}: таблицы не поставить рядом", out.row_count(), table->row_count()));
    for (std::size_t c = 0; c < table->column_count(); ++c) out.add_column(table->key(c), table->column(c));
  }
  copy_heading_level_names(*tables.front(), out);
  return out;
}

// Binding to a const reference works for plain tables and reference wrappers alike, so the
// pointers lead to the caller's tables and not to copies.
template <class Tables>
std::vector<const DataTable*> pointers_to(const Tables& tables) {
  std::vector<const DataTable*> out;
  out.reserve(tables.size());
  for (const DataTable& table : tables) out.push_back(&table);
  return out;
}

}  // namespace

DataTable concat_rows(const std::vector<DataTable>& tables, ConcatOptions options) {
  return rows_of_parts(pointers_to(tables), options);
}

DataTable concat_rows(std::initializer_list<std::reference_wrapper<const DataTable>> tables, ConcatOptions options) {
  return rows_of_parts(pointers_to(tables), options);
}

DataTable concat_columns(const std::vector<DataTable>& tables) { return columns_of_parts(pointers_to(tables)); }

DataTable concat_columns(std::initializer_list<std::reference_wrapper<const DataTable>> tables) {
  return columns_of_parts(pointers_to(tables));
}

}  // namespace velto
