/*
 * Composes printout table names, so panel 2 and table "vetv" give "Print_2_vetv", and cuts them to
 * a length limit.
 */
#include "infrastructure/table_DB/print_table_name.h"

#include <fmt/format.h>

#include "core/fs/safe_name.h"

namespace velto {

std::string unique_cut_name(std::string_view name, std::size_t max_length) { return fs::cut_name(name, max_length); }

std::string print_table_name(int num_panel, std::string_view table_name) {
  return unique_cut_name(fmt::format("Print_{}_{}", num_panel, table_name));
}

}  // namespace velto
