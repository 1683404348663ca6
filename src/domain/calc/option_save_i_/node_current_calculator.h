#pragma once
// Currents at controlled nodes: a node's current is the sum of the currents flowing into it, those
// of its branches that bring active power to it (what its equipment carries); controlled nodes joined by switches form a cluster whose current
// is the sum of its nodes less the currents of its internal switches.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace spdlog {
class logger;
}

namespace velto {

// One branch as the calculator reads it: ip, iq, np, the start and end currents, pl_ip and tip.
struct NodeBranch {
  std::int64_t ip = 0;
  std::int64_t iq = 0;
  std::int64_t np = 0;
  double i_start = 0.0;
  double i_end = 0.0;
  double pl_ip = 0.0;
  std::int64_t tip = 0;
};

class NodeCurrentCalculator {
 public:
  NodeCurrentCalculator(std::vector<std::int64_t> nodes, std::map<std::int64_t, std::string> names,
                        std::string start_current = "ib", std::string end_current = "ie",
                        std::shared_ptr<spdlog::logger> logger = nullptr);

  const std::string& start_current() const { return start_current_; }
  const std::string& end_current() const { return end_current_; }
  bool is_controlled(std::int64_t ny) const { return controlled_.count(ny) > 0; }

  // Node sets joined by switches (tip 2) between two controlled nodes, in the order their first node
  // was met; only sets of more than one node.
  std::vector<std::vector<std::int64_t>> find_switch_clusters(const std::vector<NodeBranch>& branches) const;
  double get_sum_i_for_ny(const std::vector<NodeBranch>& branches, std::int64_t ny) const;
  // Whether get_sum_i_for_ny writes its table of contributions to the log.
  bool logs_node_sums() const;
  // get_sum_i_for_ny of every node at once, in one pass over the branches (each node's contributions
  // added in the same order), without its log lines; a node that no branch gives a current is missing.
  std::unordered_map<std::int64_t, double> sums_by_node(const std::vector<NodeBranch>& branches) const;
  // The sum of the node currents less the internal switches, rounded half to even, not below 0; the
  // node sums taken from `sums` when given (sums_by_node of the same branches).
  std::int64_t get_cluster_current(const std::vector<NodeBranch>& branches, const std::vector<std::int64_t>& cluster,
                                   const std::unordered_map<std::int64_t, double>* sums = nullptr) const;

 private:
  std::vector<std::int64_t> nodes_;
  std::set<std::int64_t> controlled_;
  std::map<std::int64_t, std::string> names_;
  std::string start_current_;
  std::string end_current_;
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace velto
