/*
 * Turns an error raised while a table row is processed into one whose text starts with the place
 * of the bad value. `rethrow_located` picks up the exception in flight, `located_message` gathers
 * file, sheet, row and column from the context and the row, and `throw_located` raises the result
 * with a mark that keeps outer handlers from adding a second place. `EquipmentRowId` supplies the
 * place when the row carries its identity as text.
 */
#include "core/data/cell_error.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/xlsx/cell_ref.h"

namespace velto {
namespace {

constexpr char kFieldSeparator = '|';  // allowed in Excel cells

// Raises the error held by `located`, marked as located.
[[noreturn]] void throw_located(const std::exception_ptr& located) {
  // Rethrowing is the way to reach the object behind an exception_ptr. It is caught by reference
  // and sent on with a bare throw, so its derived type survives the marking.
  try {
    std::rethrow_exception(located);
  } catch (Error& error) {
    error.mark_located();
    throw;
  }
}

std::optional<std::int64_t> whole_number(const Value& label) {
  if (const auto* i = std::get_if<std::int64_t>(&label)) return *i;
  // A label of 3.0 counts as 3; 3.5, infinity and NaN give no number.
  if (const auto* d = std::get_if<double>(&label); d && std::isfinite(*d) && std::floor(*d) == *d)
    return static_cast<std::int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&label)) return text::try_parse_int(*s);
  return std::nullopt;
}

}  // namespace

std::string col_idx_to_letter(std::size_t col_idx) { return xlsx::column_letters(static_cast<std::uint32_t>(col_idx + 1)); }

std::string EquipmentRowId::to_text() const {
  return file_path + kFieldSeparator + sheet_name + kFieldSeparator + std::to_string(row_index);
}

std::optional<EquipmentRowId> EquipmentRowId::parse(const Value& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return std::nullopt;
  const auto second = text->rfind(kFieldSeparator);
  // A separator at position 0 leaves no room for path and sheet, and `second - 1` below would wrap
  // around.
  if (second == std::string::npos || second == 0) return std::nullopt;
  const auto first = text->rfind(kFieldSeparator, second - 1);
  if (first == std::string::npos || first == 0 || second == first + 1) return std::nullopt;
  const auto index = text::try_parse_int(std::string_view(*text).substr(second + 1));
  if (!index) return std::nullopt;
  // "a|b.xlsx|Motors|4" gives path "a|b.xlsx", sheet "Motors" and index 4.
  return EquipmentRowId{text->substr(0, first), text->substr(first + 1, second - first - 1), *index};
}

namespace detail {

std::string located_message(const CellErrorContext& context, const std::string& error_text) {
  std::string file_path = context.file_path;
  std::string sheet_name = context.sheet_name;
  std::optional<std::int64_t> row_number = context.row_index;
  const RowView* row = context.row;

  std::optional<std::size_t> column_position;
  bool column_unique = false;
  if (row) {
    const auto& keys = row->table().keys();
    std::size_t found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (!context.col_name.empty() && keys[i].text() == context.col_name) {
        // With repeated titles the first match supplies the value shown, but no cell address is
        // given, as the column would be ambiguous.
        if (!column_position) column_position = i;
        ++found;
      }
    }
    column_unique = found == 1;
    if (const auto id_column = row->table().find(ColumnKey("_eq_id"))) {
      if (const auto id = EquipmentRowId::parse((*row)[*id_column])) {
        // The identity fills only what the caller left out.
        if (file_path.empty()) file_path = id->file_path;
        if (sheet_name.empty()) sheet_name = id->sheet_name;
        // One for the title row and one for counting from 1: data row 0 is workbook row 2.
        if (!row_number) row_number = id->row_index + 2;
      }
    }
    if (!row_number) {
      // Last resort: the row's label is taken as its 0-based data position.
      if (const auto label = whole_number(row->label())) row_number = *label + 2;
    }
  }

  std::vector<std::string> parts;
  if (!file_path.empty()) parts.push_back("Файл: \"" + file_path + "\"");
  if (!sheet_name.empty()) parts.push_back("лист: \"" + sheet_name + "\"");
  if (row_number) {
    if (!context.col_name.empty() && column_unique)
      parts.push_back("ячейка: " + col_idx_to_letter(*column_position) + std::to_string(*row_number));
    else
      parts.push_back("строка: " + std::to_string(*row_number) +
                      (context.col_name.empty() ? std::string() : ", колонка: \"" + context.col_name + "\""));
  }
  std::string message;
  for (std::size_t i = 0; i < parts.size(); ++i) message += (i ? ", " : "") + parts[i];
  if (!parts.empty()) message += ". ";
  message += "Ошибка";
  if (!context.col_name.empty()) {
    message += " в колонке \"" + context.col_name + "\"";
    if (row && column_position) message += "=\"" + as_text((*row)[*column_position]) + "\"";
  }
  message += ": " + error_text;
  return message;
}

void rethrow_located(const CellErrorContext& context) {
  try {
    // Needs an exception being handled; a bare throw without one ends the program. What the
    // handlers below throw is not caught by their siblings.
    throw;
  } catch (const Error& caught) {
    if (caught.located()) throw;
    throw_located(caught.with_message(located_message(context, caught.what()), std::current_exception()));
  } catch (const std::exception& caught) {
    throw_located(std::make_exception_ptr(Error(located_message(context, caught.what()), std::current_exception())));
  } catch (...) {
    throw_located(
        std::make_exception_ptr(Error(located_message(context, "неизвестная ошибка"), std::current_exception())));
  }
}

}  // namespace detail
}  // namespace velto
