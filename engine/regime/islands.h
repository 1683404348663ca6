#pragma once
// Islands of the network by topology: nodes in service joined by branches closed at both ends.
// An island is supplied when it holds at least one in-service base node; every other island is
// de-energised.
//
// After a first search the finder keeps the nodes' flags, the branches' states and its answer. When
// the next network differs only in branches, those closed again all joined supplied nodes and at
// most one was opened, the answer is mended locally: the opened branch's ends are searched from in
// turns, and unless the searches meet, the side exhausted first is the only part that can have lost
// its supply (it is cut off when it holds no base node; with one, the search is made in full).

#include "engine/regime/network.h"
#include "engine/regime/network_structure.h"

#include <vector>

namespace velto::engine {

class IslandFinder {
 public:
  // Marks in `supplied` (one flag per node) the in-service nodes of islands that hold a base node.
  // Returns the number of in-service nodes left without supply.
  int find(const Network& network, const NetworkStructure& structure, std::vector<char>& supplied);
  // The structure changed: the next search is made in full.
  void forget() { known_ = false; }

 private:
  int find_in_full(const NetworkStructure& structure, std::vector<char>& supplied);
  // The local mend for one opened branch; false when the search must be made in full.
  bool mend_after_opening(const NetworkStructure& structure, int from, int to);
  int root(int i);

  std::vector<int> parent_;
  std::vector<char> island_has_base_;
  std::vector<char> in_service_;
  std::vector<char> is_base_;  // in service and a base node
  std::vector<char> branch_on_;
  std::vector<int> toggled_;   // branches whose state changed since the last call
  bool known_ = false;         // the kept flags and answer belong to the last call's network
  std::vector<char> supplied_;
  int unsupplied_ = 0;
  // The two searches: the side that reached each node (0 none) in this search, by stamp.
  std::vector<unsigned> stamp_;
  std::vector<char> side_;
  unsigned search_ = 0;
  std::vector<int> queue_[2];
};

}  // namespace velto::engine
