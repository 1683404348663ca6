#pragma once
// The stored name of a model-table printout: "Print_" + panel number + "_" + table name, at most
// 31 characters (the limit of a workbook sheet name, where printouts end up). A name that has to
// be cut keeps its first characters and ends with "~" and eight hex digits of a hash of the whole
// name, so two printouts whose names only differ after the cut never share a table. Writers and
// readers of printouts take the name from here alike.

#include <cstddef>
#include <string>
#include <string_view>

namespace velto {

inline constexpr std::size_t kMaxPrintTableNameLength = 31;

std::string print_table_name(int num_panel, std::string_view table_name);

// `name` itself when it has at most `max_length` characters; else cut and marked as above.
std::string unique_cut_name(std::string_view name, std::size_t max_length = kMaxPrintTableNameLength);

}  // namespace velto
