#include "domain/calc/table_allowed_values/allowed_value_text.h"

#include <algorithm>
#include <cmath>

#include "core/text/case.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/text/utf8.h"

namespace velto::allowed_values {

std::string number_text(double value) {
  if (value == std::floor(value)) return text::format_fixed(value, 0);
  return text::format_fixed(value, 1);
}

Value number_value(double value) {
  if (value == std::floor(value) && std::abs(value) < 1e15) return Value{static_cast<std::int64_t>(value)};
  return Value{text::round_half_even(value, 1)};
}

std::string regime_name_for_inline(std::string_view name) {
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == '.') trimmed.remove_suffix(1);
  trimmed = text::strip(trimmed);
  if (trimmed.empty()) return {};
  std::size_t first = 0;
  text::next_code_point(trimmed, first);
  return text::to_lower(trimmed.substr(0, first)) + std::string(trimmed.substr(first));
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
      names += regime_name_for_inline(row.file_name);
    }
    if (!lines.empty()) lines += "\n";
    lines += number_text(value) + " (" + names + ")";
  }
  return Value{lines};
}

}  // namespace velto::allowed_values
