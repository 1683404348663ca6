#pragma once
// Visible sheets of a result workbook as note tables. Each sheet holds the table caption in row 1,
// `header_rows_count` header rows from row 2 and the data below; hidden columns are left out.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "domain/explanatory_notes/core/content_tree.h"

namespace velto::notes {

// Pairs (caption, table item with header_rows, rows, merge_ranges, sheet_name), one per visible
// sheet in workbook order. An unreadable workbook is logged and gives an empty list.
std::vector<std::pair<std::string, Node>> read_xl_visible_tables(const std::filesystem::path& path_xl,
                                                                 int header_rows_count = 2);

}  // namespace velto::notes
