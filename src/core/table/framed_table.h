#pragma once
// Plain-text table framed with "+", "-" and "|" as database consoles print query results: a top
// border, the header row, a separator, the data rows and a bottom border. Columns whose cells are
// all numbers (empty cells aside) are aligned right, the others left; headers follow their column.
//
//   +--------+------+
//   | name   |   ny |
//   |--------+------|
//   | Лесная |    5 |
//   +--------+------+

#include <string>
#include <vector>

#include "core/value/value.h"

namespace velto {

// Lines joined by "\n", without a line break after the bottom border. Rows shorter than the headers
// are padded with empty cells.
std::string framed_table(const std::vector<std::string>& headers, const Rows& rows);

}  // namespace velto
