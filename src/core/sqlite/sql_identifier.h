#pragma once
// Names of tables, columns and indexes inside SQL text. Values never go into SQL text (they are
// bound); names cannot be bound, so every name a statement contains is written as a quoted
// identifier: in double quotes, a double quote inside the name doubled. A name cannot then end
// the identifier early, whatever quotes, brackets or semicolons it holds.

#include <string>
#include <string_view>
#include <vector>

namespace velto::sql {

// "name" with inner double quotes doubled. A name holding a NUL character (SQLite would end the
// statement there) is a ValueError.
std::string quote_identifier(std::string_view name);

// The quoted names joined by ", ".
std::string quote_identifiers(const std::vector<std::string>& names);

}  // namespace velto::sql
