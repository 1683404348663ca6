#pragma once
// The place of a bad value (file, sheet, cell, value) put in front of an error raised while the rows of
// a workbook are processed:
//
//   catch_cell_error({.col_name = "Ток", .row = &row, .file_path = path, .sheet_name = "Выключатели"},
//                    [&] { check_current(row["Ток"]); });
//
// gives, for a value "abc" in the third column of data row 13, an error of the same kind whose text
// begins 'Файл: "...", лист: "Выключатели", ячейка: C15. Ошибка в колонке "Ток"="abc": '.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

#include "core/table/data_table.h"

namespace velto {

// Excel column letters of a 0-based column position: 0 gives "A", 26 "AA", 702 "AAA".
std::string col_idx_to_letter(std::size_t col_idx);

// Identity of one equipment row of a workbook, kept in the column "_eq_id" of the equipment tables.
struct EquipmentRowId {
  std::string file_path;
  std::string sheet_name;
  std::int64_t row_index = 0;  // 0-based position among the sheet's data rows

  // The text form a table cell holds, "{file_path}|{sheet_name}|{row_index}"; parse splits at the last
  // two separators (a path may hold "|") and gives nullopt for any other text or an empty path or sheet.
  std::string to_text() const;
  static std::optional<EquipmentRowId> parse(const Value& value);
  // The short form of log lines, "{sheet_name}:{row_index}".
  std::string short_text() const { return sheet_name + ":" + std::to_string(row_index); }
  friend bool operator==(const EquipmentRowId&, const EquipmentRowId&) = default;
};

struct CellErrorContext {
  std::string col_name;
  const RowView* row = nullptr;
  std::string file_path;
  std::string sheet_name;
  std::optional<std::int64_t> row_index;  // 1-based workbook row when the caller knows it
};

namespace detail {
// Rethrows the error being handled with the location in front, as an error of the same kind marked as
// located (an error located already passes unchanged).
[[noreturn]] void rethrow_located(const CellErrorContext& context);
// The located message for an error text.
std::string located_message(const CellErrorContext& context, const std::string& error_text);
}  // namespace detail

// Runs `work`; an error it raises leaves located once, of the same kind, with the caught error as its cause.
template <class F>
decltype(auto) catch_cell_error(const CellErrorContext& context, F&& work) {
  try {
    return std::forward<F>(work)();
  } catch (...) {
    detail::rethrow_located(context);
  }
}

}  // namespace velto

template <>
struct std::hash<velto::EquipmentRowId> {
  std::size_t operator()(const velto::EquipmentRowId& id) const noexcept {
    const std::size_t h = std::hash<std::string>{}(id.file_path) * 31 + std::hash<std::string>{}(id.sheet_name);
    return h * 31 + std::hash<std::int64_t>{}(id.row_index);
  }
};
