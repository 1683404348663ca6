/*
 * Reads a number from a cell value, cleaning a text of its units before parsing: "1,5 кА" becomes
 * "1.5ка", then "1.5".
 */
#include "domain/network/preparation_data_values.h"

#include <array>
#include <string_view>

#include "core/error/error.h"
#include "core/text/case.h"
#include "core/text/number_parse.h"
#include "core/text/strings.h"

namespace velto {
namespace {

// Longer marks stand before their own parts: removing "а" before "ка" would leave a "к", and "сек"
// before "сек." a stray point.
constexpr std::array<std::string_view, 8> kUnitMarks{"ка", "а", "кв", "в", "сек.", "сек", "с.", "с"};

}  // namespace

double to_float(const Value& value) {
  if (is_empty(value)) return 0.0;
  if (!is_text(value)) return as_double(value);

  const std::string_view trimmed = text::strip(std::get<std::string>(value), " -");
  if (trimmed.empty()) return 0.0;
  std::string cleaned = text::to_lower(text::replace(text::replace(trimmed, ",", "."), " ", ""));
  for (std::string_view mark : kUnitMarks) cleaned = text::replace(cleaned, mark, "");

  if (auto number = text::try_parse_double(cleaned)) return *number;
  throw ValueError("Невозможно преобразовать '" + cleaned + "' в float");
}

}  // namespace velto
