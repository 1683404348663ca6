/*
 * Looks up single rows of "Models" and joins that table onto other frames. Both getters load the
 * whole table through get_df, pick a row with model_row and then read cells from it, so each call
 * costs a full read. An unknown model raises ValueError.
 */
#include "infrastructure/table_DB/model_tables.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto {
namespace {

// The first row of "Models" of that model; ValueError when there is none.
std::size_t model_row(const DataTable& models, std::int64_t rm_id) {
  const std::size_t column = models.position(column_key(KeyModel::rm_id));
  for (std::size_t row = 0; row < models.row_count(); ++row) {
    const Value id = models.at(row, column);
    // Ids are compared as doubles, so a cell stored as 7.0 matches rm_id 7; a cell without a
    // number is skipped.
    if (is_number(id) && as_double(id) == static_cast<double>(rm_id)) return row;
  }
  throw ValueError(fmt::format("РМ с rm_id={} не найдена в БД", rm_id));
}

}  // namespace

DataTable ModelsDB::attach_base(const DataTable& df) {
  return attach_table(df, table(), {COLUMNS_KEYS.begin(), COLUMNS_KEYS.end()});
}

std::filesystem::path ModelsDB::get_path_by_rm_id(std::int64_t rm_id) {
  const DataTable models = get_df();
  const std::size_t row = model_row(models, rm_id);
  const auto cell = [&](std::string_view column) {
    // A missing column reads as an empty string and so ends in the same error as an unfilled cell.
    const auto position = models.find(std::string(column));
    return position ? as_text(models.at(row, *position)) : std::string();
  };
  const std::string dir = cell(key.dir);
  const std::string file = cell(key.file_extension);
  if (dir.empty() || file.empty()) throw ValueError(fmt::format("Путь к файлу РМ rm_id={} не заполнен в БД", rm_id));
  return text::to_path(dir) / text::to_path(file);
}

Value ModelsDB::get_field_by_rm_id(std::int64_t rm_id, std::string_view field_name) {
  const DataTable models = get_df();
  const std::size_t row = model_row(models, rm_id);
  const auto position = models.find(std::string(field_name));
  return position ? models.at(row, *position) : Value{};
}

}  // namespace velto
