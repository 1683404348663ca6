#pragma once
// The names spreadsheet programs accept for worksheet tables.

#include <string>
#include <string_view>

namespace velto::xlsx {

// A table name Excel accepts without repairing the file: letters, digits and "_" only (every other
// character becomes "_"), starting with a letter or "_", not a cell reference, at most 255 characters.
std::string sanitize_table_name(std::string_view wanted);

}  // namespace velto::xlsx
