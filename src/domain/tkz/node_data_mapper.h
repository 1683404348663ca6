#pragma once
// The rows a computed fault node gives the work database: one row of the table NODE and, for VETV,
// the node's own row followed by one row per branch at the node. "Номер РМ" is added by the store.

#include "core/table/data_table.h"

namespace velto::tkz {

class NodeKZ;

class NodeDataMapper {
 public:
  // One row with the columns of TableNode after RM_ID.
  static DataTable to_node_dataframe(const NodeKZ& node);
  // The row "КЗ в узле" (end 0, feeds 0.0, the node's totals), then the branches in the order of the
  // three-phase result, each oriented from the fault node; the columns of TableVetv after RM_ID.
  static DataTable to_branches_dataframe(const NodeKZ& node);
};

}  // namespace velto::tkz
