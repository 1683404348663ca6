/*
 * Builds the double-quoted names used inside SQL text; the list form quotes each entry through the
 * single form, so one bad name fails the whole list.
 */
#include "core/sqlite/sql_identifier.h"

#include "core/error/error.h"

namespace velto::sql {

std::string quote_identifier(std::string_view name) {
  if (name.find('\0') != std::string_view::npos)
    throw ValueError("Имя таблицы или колонки содержит нулевой символ");
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted.push_back('"');
  for (const char c : name) {
    // The name a"b comes out as "a""b".
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

std::string quote_identifiers(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) {
    if (!out.empty()) out += ", ";
    out += quote_identifier(name);
  }
  return out;
}

}  // namespace velto::sql
