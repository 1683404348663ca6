/*
 * Reduces the values stored for one element to a cell value: a number if they agree, otherwise
 * text grouping regimes by value.
 */
#include "domain/calc/table_allowed_values/allowed_value_text.h"

#include <algorithm>
#include <cmath>

#include "core/text/case.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::allowed_values {

std::string number_text(double value) {
  if (value == std::floor(value)) return text::format_fixed(value, 0);
  return text::format_fixed(value, 1);
}

Value number_value(double value) {
  // The bound keeps the cast within the range of int64_t; larger whole numbers stay real. So 628.0
  // becomes the integer 628, while 17.25 becomes 17.2, the half going to the even digit.
  if (value == std::floor(value) && std::abs(value) < 1e15) return Value{static_cast<std::int64_t>(value)};
  return Value{text::round_half_even(value, 1)};
}

Value aggregate_values_by_rm(const std::vector<ModelValue>& rows) {
  if (rows.empty()) return Value{std::string()};
  std::vector<double> distinct;
  for (const ModelValue& row : rows)
    if (std::find(distinct.begin(), distinct.end(), row.value) == distinct.end()) distinct.push_back(row.value);
  if (distinct.size() == 1) return number_value(distinct.front());
  std::sort(distinct.begin(), distinct.end());
  std::string lines;
  for (double value : distinct) {
    std::string names;
    for (const ModelValue& row : rows) {
      if (row.value != value) continue;
      if (!names.empty()) names += ", ";
      names += notes::regime_name_for_inline(row.file_name);
    }
    if (!lines.empty()) lines += "\n";
    lines += number_text(value) + " (" + names + ")";
  }
  return Value{lines};
}

}  // namespace velto::allowed_values
