#pragma once
// The parameters of "преобразовать узел в шину": the node number, ":" and the branch order, pieces
// "bus=ip,iq[,np]" separated by ";" and optionally "groupid=N" for the linking branches. The GUI's
// live check reads the order with the same reader.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velto::rastr {

struct BranchOrder {
  // Bus number to the branch key text "ip,iq" (np 0 or absent) or "ip,iq,np"; a repeated bus
  // replaces its branch in place.
  std::vector<std::pair<std::int64_t, std::string>> buses;
  std::optional<std::int64_t> groupid;
};

struct NodeToBusParameters {
  std::int64_t node = 0;
  BranchOrder order;
};

// ValueError 'Ошибка формата в "{piece}". Ожидается: номер_шины=ip,iq или номер_шины=ip,iq,np'.
BranchOrder parse_branch_order(std::string_view order);
// The whole parameter block, with the messages naming the command.
NodeToBusParameters parse_node_to_bus(std::string_view parameters, std::string_view command_name);

}  // namespace velto::rastr
