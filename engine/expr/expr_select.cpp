// Selections and aggregates.

#include <algorithm>

#include <fmt/format.h>

#include "core/rastr_expr/compact_list.h"
#include "core/rastr_expr/grammar.h"
#include "core/rastr_expr/syntax_error.h"
#include "core/rastr_expr/token.h"
#include "engine/api/rastr_engine_error.h"
#include "engine/expr/expr_session.h"

namespace velto::engine {

std::vector<std::uint32_t> ExprSession::select(const Table& table, std::string_view selection) {
  // Trims again after each dropped ampersand, so "& & ny=1" ends up as "ny=1" and a lone "&" as
  // empty text, which selects the whole table.
  std::string_view text = rastr_expr::trim_expression(selection);
  while (!text.empty() && text.front() == '&') text = rastr_expr::trim_expression(text.substr(1));
  std::vector<std::uint32_t> rows;
  if (text.empty() || text == "1") {
    rows.resize(table.rows());
    for (std::uint32_t r = 0; r < rows.size(); ++r) rows[r] = r;
    return rows;
  }
  // Tested before compile, because a key list goes to its own parser. The text is not empty here,
  // so front() is valid.
  if (text.front() == '=') return select_compact(table, text);
  const int program = compile(table, text);
  // A null result means the program cannot be evaluated column-wise; the loop further down then
  // tests it row by row. Both ways give row indices in ascending order.
  if (const std::vector<double>* values = numbers_of_all_rows(program)) {
    rows.reserve(values->size());
    for (std::uint32_t r = 0; r < values->size(); ++r)
      if (truth_of_number((*values)[r])) rows.push_back(r);
    return rows;
  }
  for (std::uint32_t r = 0; r < table.rows(); ++r)
    if (test(program, r)) rows.push_back(r);
  return rows;
}

std::vector<std::uint32_t> ExprSession::select_compact(const Table& table, std::string_view text) {
  std::vector<rastr_expr::KeyRange> ranges;
  try {
    // Parsing comes before the key check, so a malformed list is reported as a syntax error even
    // for a table whose key has several fields.
    ranges = rastr_expr::parse_compact_list(text);
  } catch (const rastr_expr::SelectionSyntaxError& e) {
    throw RastrEngineError(fmt::format("Ошибка в выборке «{}» (таблица {}): {}", text, table.name(), e.message()));
  }
  if (table.key_fields().size() != 1)
    throw RastrEngineError(fmt::format("Выборка списком номеров «{}» применима только к таблице с одним ключевым "
                                       "полем; ключ таблицы {}: «{}»",
                                       text, table.name(), table.key()));
  const Column& key = table.column(table.key_fields().front());
  std::vector<std::uint32_t> rows;
  for (std::uint32_t r = 0; r < table.rows(); ++r) {
    const double v = key.number(r);
    const auto k = static_cast<std::int64_t>(v);
    // Skips keys that are not whole numbers: 12.5 is cut to 12, which differs from 12.5, so the
    // range 12 does not pick that row.
    if (static_cast<double>(k) != v) continue;
    // Stops at the first range that contains the key, so overlapping ranges still give a row once.
    if (std::any_of(ranges.begin(), ranges.end(), [&](const rastr_expr::KeyRange& range) { return range.contains(k); }))
      rows.push_back(r);
  }
  return rows;
}

Value ExprSession::aggregate(std::string_view fun, const Table& table, const Column& column,
                             const std::vector<std::uint32_t>& rows) {
  const std::string name = rastr_expr::ascii_lower(fun);
  if (name != "sum" && name != "max" && name != "min" && name != "val")
    throw RastrEngineError(fmt::format("Неизвестная функция агрегирования «{}»", fun));
  const int program = compile_column(table, column);
  // Handled ahead of the text check below, so val also works on text columns. It reads the first
  // of the given rows and ignores the rest.
  if (name == "val") {
    if (rows.empty())
      throw RastrEngineError(
          fmt::format("Функция val: в таблице {} нет строк по выборке для поля {}", table.name(), column.name()));
    return slot_to_column_value(run(program, rows.front()), table, column);
  }
  if (column.storage() == Storage::Text)
    throw RastrEngineError(fmt::format("Функция {} неприменима к текстовому полю {} таблицы {}", name, column.name(),
                                       table.name()));
  if (rows.empty()) return 0.0;
  // Max and min start from a real value, not from 0: for -5 and -3 max goes from -5 to -3, where a
  // start of 0 would win wrongly. The empty case has already returned, so front() is valid.
  double out = name == "sum" ? 0.0 : number(program, rows.front());
  for (const std::uint32_t r : rows) {
    const double v = number(program, r);
    if (name == "sum")
      out += v;
    else if (name == "max")
      out = std::max(out, v);
    else
      out = std::min(out, v);
  }
  return out;
}

}  // namespace velto::engine
