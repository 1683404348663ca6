#pragma once
// The rows of `Save_node_i` of one situation: every controlled node with a positive sum, then every
// cluster with a positive current.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/value/value.h"
#include "domain/calc/option_save_i_/node_current_calculator.h"

namespace velto {

class NodeResultBuilder {
 public:
  NodeResultBuilder(std::vector<std::int64_t> nodes, std::map<std::int64_t, std::string> names,
                    std::string name_column, std::string current_column, const NodeCurrentCalculator& calculator);

  // Rows of ny text, display name and current.
  Rows collect_nodes_data(const std::vector<NodeBranch>& branches,
                          const std::vector<std::vector<std::int64_t>>& clusters) const;

  const std::string& name_column() const { return name_column_; }
  const std::string& current_column() const { return current_column_; }

 private:
  std::vector<std::int64_t> nodes_;
  std::map<std::int64_t, std::string> names_;
  std::string name_column_;
  std::string current_column_;
  const NodeCurrentCalculator* calculator_;
};

}  // namespace velto
