#pragma once
// Islands of the network by topology: nodes in service joined by branches closed at both ends.
// An island is supplied when it holds at least one in-service base node; every other island is
// de-energised.

#include "engine/regime/network.h"
#include "engine/regime/network_structure.h"

#include <vector>

namespace velto::engine {

class IslandFinder {
 public:
  // Marks in `supplied` (one flag per node) the in-service nodes of islands that hold a base node.
  // Returns the number of in-service nodes left without supply.
  int find(const Network& network, const NetworkStructure& structure, std::vector<char>& supplied);

 private:
  int root(int i);
  std::vector<int> parent_;
  std::vector<char> island_has_base_;
  std::vector<char> in_service_;
  std::vector<char> is_base_;  // in service and a base node
};

}  // namespace velto::engine
