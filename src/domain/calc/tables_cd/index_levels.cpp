#include "domain/calc/tables_cd/index_levels.h"

#include <cmath>
#include <vector>

#include "core/table/table_labels.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto::tables_cd {

DataTable stored_to_indexed(const DataTable& stored) {
  const std::vector<ColumnKey> levels{std::string(kLevelTypeSrs), std::string(kLevelNameSrs),
                                      std::string(kLevelNumberSrs), std::string(kLevelParameters)};
  return columns_to_labels(stored, levels);
}

std::optional<std::size_t> level_of(const DataTable& table, std::string_view name) {
  if (table.labels().is_range()) return std::nullopt;
  return table.labels().level_position(name);
}

void drop_level(DataTable& table, std::string_view name) {
  const auto level = level_of(table, name);
  if (!level) return;
  const RowLabels& labels = table.labels();
  std::vector<Column> levels;
  std::vector<std::string> names;
  for (std::size_t l = 0; l < labels.level_count(); ++l) {
    if (l == *level) continue;
    levels.push_back(labels.level(l));
    names.push_back(labels.level_name(l));
  }
  table.set_labels(RowLabels::from_levels(std::move(levels), std::move(names)));
}

std::string label_text(const DataTable& table, std::size_t row, std::size_t level) {
  const Value label = table.labels().label(row, level);
  return is_empty(label) ? std::string() : as_text(label);
}

std::string parameter_of(const DataTable& table, std::size_t row) {
  return label_text(table, row, table.labels().level_count() - 1);
}

bool is_header_row(const DataTable& table, std::size_t row) { return label_text(table, row, 0) == kHeaderMark; }

std::size_t leading_header_rows(const DataTable& table) {
  std::size_t rows = 0;
  while (rows < table.row_count() && is_header_row(table, rows)) ++rows;
  return rows;
}

std::optional<double> number_of(const Value& value) {
  if (is_int(value)) return as_double(value);
  if (const auto* real = std::get_if<double>(&value)) return std::isnan(*real) ? std::nullopt : std::optional<double>(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return text::try_parse_double(text::strip(*text));
  return std::nullopt;
}

}  // namespace velto::tables_cd
