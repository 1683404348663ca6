/*
 * Builds the Russian messages for failed enum look-ups outside the header's templates: an unknown
 * name raises KeyError, while an unknown value or an underlying number that matches no member
 * raises ValueError.
 */
#include "core/enum/enum.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto::enum_detail {

void throw_unknown_name(std::string_view type_name, std::string_view name) {
  throw KeyError(fmt::format("В перечислении {} нет элемента с именем '{}'", type_name, name));
}

void throw_unknown_value(std::string_view type_name, std::string_view value_text) {
  throw ValueError(fmt::format("'{}' не является значением перечисления {}", value_text, type_name));
}

void throw_not_a_member(std::string_view type_name, long long underlying) {
  throw ValueError(fmt::format("{} не является элементом перечисления {}", underlying, type_name));
}

}  // namespace velto::enum_detail
