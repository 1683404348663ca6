/*
 * Converts named columns to a wanted kind and fills missing texts, working on the caller's table
 * and handling each column on its own, so that one failed conversion is logged and does not stop
 * the rest.
 */
#include "core/data/frame_types.h"

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_parse.h"

namespace velto {
namespace {

auto frame_types_logger() {
  static auto log = log::get("velto.core.data.frame_types");
  return log;
}

// A number of the value, or missing when it is none.
Value numeric(const Value& v) {
  if (is_int(v) || is_double(v)) return v;
  // True and false count as 1 and 0.
  if (const auto* b = std::get_if<bool>(&v)) return std::int64_t{*b ? 1 : 0};
  if (const auto* s = std::get_if<std::string>(&v)) {
    // Integers are tried first, so "12" stays an integer and only a text such as "1.5" becomes a
    // real.
    if (const auto i = text::try_parse_int(*s)) return *i;
    if (const auto d = text::try_parse_double(*s)) return *d;
  }
  return {};
}

Column converted(const Column& column, ColumnType type) {
  if (type == ColumnType::Int || type == ColumnType::Float) {
    // Texts that are no numbers turn into missing values first. "12" and "x" thus give 12.0 and a
    // missing value as reals, but an error as integers.
    const Column numbers = column.map(numeric);
    if (type == ColumnType::Int && numbers.null_count() > 0)
      throw ValueError("Нельзя преобразовать пропущенное значение в целое число");
    return numbers.astype(type);
  }
  return column.astype(type);
}

}  // namespace

DataTable& df_cols_to_type(DataTable& df, const std::vector<std::string>& cols, ColumnType type_) {
  for (const auto& col : cols) {
    try {
      const ColumnKey key(col);
      // The new column is complete before the old one is replaced, so a throw during conversion
      // leaves the old values in place.
      df.replace_column(key, converted(df.column(key), type_));
    } catch (const std::exception& e) {
      VLOG_WARN(frame_types_logger(), "Не удалось преобразовать колонку {} к типу {}: {}", col, column_type_name(type_), e.what());
    }
  }
  return df;
}

std::optional<DataTable> fillna_by_dtype(DataTable& df, bool inplace) {
  auto fill = [](DataTable& table) {
    for (std::size_t c = 0; c < table.column_count(); ++c)
      if (table.type(c) == ColumnType::Text) table.fill_nulls(c, std::string("-"));
  };
  if (inplace) {
    fill(df);
    return std::nullopt;
  }
  DataTable copy = df;
  fill(copy);
  return copy;
}

}  // namespace velto
