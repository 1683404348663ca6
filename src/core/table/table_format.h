#pragma once
// Plain-text form of a table for logs: one line per heading level, the row-label columns on the
// left, cells right-aligned, widths counted in characters (code points), long tables shortened
// to their first and last rows.

#include <cstddef>
#include <string>

#include "core/table/data_table.h"

namespace velto {

struct FormatOptions {
  // Longer tables show the first and the last max_rows / 2 rows around a line of "...".
  std::size_t max_rows = 60;
  // Longer cells are cut and end in "...".
  std::size_t max_cell_width = 50;
  bool show_labels = true;
};

std::string format_table(const DataTable& table, FormatOptions options = {});

}  // namespace velto
