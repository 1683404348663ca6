#pragma once
// A stored table with a column per element (a table of controlled elements): SQLite keeps at most
// 2,000 columns in a table, so the element columns go ELEMENTS_PER_PART at a time into the table of
// the given name and the parts "{name}_part2", "{name}_part3", ... each with the row labels as its
// leading columns. The parts hold the same rows in the same order; reading joins them back into the
// table as one part would hold it. A table of up to ELEMENTS_PER_PART elements is stored as before.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/table/data_table.h"

namespace velto::wide_table_parts {

inline constexpr std::size_t ELEMENTS_PER_PART = 1000;

// "{name}" for the first part (0), "{name}_part{n + 1}" for the others.
std::string part_name(const std::string& name, std::size_t part);

// Writes the frame's rows into the parts in one call, the labels first under `index_label`:
// `replace` makes the parts anew (the frame's columns fix how many), else the rows are appended.
void write(const std::string& name, const DataTable& df, const std::vector<std::string>& index_label, bool replace);

// Every row of the parts in stored order: the first part's columns, then each further part's columns
// after its `label_columns` leading ones. With `where` (an SQL condition on the label columns, its
// values bound from `params`) only the rows it keeps. A DatabaseError naming the table when the parts
// hold different numbers of rows.
DataTable read(const std::string& name, std::size_t label_columns, const std::string& where = {},
               const std::vector<Value>& params = {});

// The next at most `count` rows `where` keeps, read as `read` reads them: a large table a window at a
// time. `after` (empty at first) holds where each part's last window ended; each part is paged by its
// own rowid, so a window costs its own rows only.
DataTable read_window(const std::string& name, std::size_t label_columns, const std::string& where,
                      const std::vector<Value>& params, std::vector<std::int64_t>& after, std::size_t count);

// Only the named columns (of the first part, the label columns say) of the rows `where` keeps, in stored order.
DataTable read_columns(const std::string& name, const std::vector<std::string>& columns, const std::string& where = {},
                       const std::vector<Value>& params = {});

}  // namespace velto::wide_table_parts
