#pragma once
// A node split into bus sections: each listed branch moves to its own bus (a new node copied from
// the node), the buses are linked in the order given, and the node goes when nothing is left on it.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::rastr {

class RastrModel;

// `branch_mapping`: bus number to the key text ("ip,iq" or "ip,iq,np") of the branch that moves to
// it, in order; the node's own number keeps its branch. The report lines joined by "\n".
std::string convert_node_to_bus(RastrModel& rm, std::int64_t ny,
                                const std::vector<std::pair<std::int64_t, std::string>>& branch_mapping,
                                std::optional<std::int64_t> groupid = std::nullopt);

}  // namespace velto::rastr
