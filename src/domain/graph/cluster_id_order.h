#pragma once
// The order of node keys and cluster ids wherever a result must not depend on input order:
// whole numbers first by value, other keys after them in text order.

#include <string_view>

namespace velto::graph {

bool id_less(std::string_view a, std::string_view b);

}  // namespace velto::graph
