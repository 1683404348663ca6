/*
 * Answers questions about scheme codes. The functions share the lookup in find_code and differ in
 * how they treat an unknown code: type_srs_count_element and check_name_srs raise,
 * type_srs_description gives empty text and is_disable_like_type_srs gives false.
 */
#include "infrastructure/config/data_energy/type_srs.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/error/error.h"
#include "core/text/utf8.h"

namespace velto {
namespace {

std::optional<TypeSRS> find_code(std::string_view code) { return enum_find_field<TypeSRS>(&TypeSRSInfo::code, code); }

}  // namespace

int type_srs_count_element(std::string_view code) {
  const auto type = find_code(code);
  if (!type)
    throw ValueError(
        fmt::format("Некорректный тип СРС '{}'. Допустимые значения: {}", code, fmt::join(TYPE_SRS_VALUES, ", ")));
  // "НР" has two letters although no element is out, so it must be caught before letters are
  // counted.
  if (*type == TypeSRS::NORMAL_SCHEME) return 0;
  // Counts characters, not bytes: "РРО" is six bytes in UTF-8 and gives 3.
  return static_cast<int>(text::utf8_length(code));
}

std::string_view type_srs_description(std::string_view code) {
  const auto type = find_code(code);
  return type ? enum_value(*type).description : std::string_view{};
}

void check_name_srs(const std::vector<std::string>& codes) {
  std::vector<std::string> invalid;
  for (const std::string& code : codes)
    if (!find_code(code)) invalid.push_back(code);
  if (invalid.empty()) return;
  std::sort(invalid.begin(), invalid.end());
  std::vector<std::string_view> valid(TYPE_SRS_VALUES.begin(), TYPE_SRS_VALUES.end());
  std::sort(valid.begin(), valid.end());
  throw ValueError(fmt::format("В списке присутствуют невалидные элементы TypeSRS: {}. Допустимые значения: {}",
                               fmt::join(invalid, ", "), fmt::join(valid, ", ")));
}

bool is_disable_like_type_srs(std::string_view code) {
  const auto type = find_code(code);
  // An empty optional compares unequal to each value, so an unknown code needs no check of its
  // own.
  return type == TypeSRS::DISABLE || type == TypeSRS::REPAIR_DISABLE || type == TypeSRS::DOUBLE_REPAIR_DISABLE;
}

}  // namespace velto
