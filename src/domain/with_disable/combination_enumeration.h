#pragma once
// The combinations of one situation type over the candidate frame: every choice of rows in
// lexicographic order of their positions, the scheme-tag elements in front, and every role
// assignment the module's generator allows for it. Handed out one at a time; no list is built.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "core/table/data_table.h"
#include "domain/with_disable/gen_sub_combination.h"

namespace velto::contingency {

// Calls `visit` with every choice of `k` of the positions 0 .. n-1 in lexicographic order.
void for_each_choice(std::size_t n, std::size_t k, const std::function<void(const std::vector<std::size_t>&)>& visit);

// The role assignments of `type_srs` over `frame` (the candidates reduced for the type), with
// `count` rows per combination after the tags; the generator of module `mark`.
void enumerate_assignments(const DataTable& frame, std::size_t count, const RoleElements& tags,
                           std::string_view type_srs, std::string_view mark, const VisitAssignment& visit);

}  // namespace velto::contingency
