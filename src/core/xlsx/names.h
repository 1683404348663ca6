#pragma once
// Rules for the names spreadsheet programs accept: sheet names and worksheet table names.

#include <string>
#include <string_view>

namespace velto::xlsx {

// Letter-case-insensitive key of a name (Unicode case folding), for uniqueness checks.
std::string fold_case(std::string_view name);
// Number of characters (code points) of UTF-8 text.
std::size_t character_count(std::string_view text);
// A table name Excel accepts without repairing the file: letters, digits and "_" only (every other
// character becomes "_"), starting with a letter or "_", not a cell reference, at most 255 characters.
std::string sanitize_table_name(std::string_view wanted);

}  // namespace velto::xlsx
