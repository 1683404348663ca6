#pragma once
// The node collector of the equipment-selection currents: per situation the current sums of the
// controlled nodes and of their switch clusters, appended to `Save_node_i` in batches of whole
// situations (every ROWS_PER_WRITE rows and at the model's end), and the three node tables at the end
// of the run.

#include <memory>
#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/option_save_i_/base_save_i.h"
#include "domain/calc/option_save_i_/node_current_calculator.h"
#include "domain/calc/option_save_i_/node_result_builder.h"
#include "domain/calc/option_save_i_/save_i_tables_family.h"

namespace velto {

class NodeSaveI final : public BaseSaveI {
 public:
  explicit NodeSaveI(rastr::RastrModelGOST& rm);

  // Only situations that call for grid construction, whatever the panel flag says.
  void for_control(rastr::RastrModelGOST& rm, const SaveIArguments& arguments) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;

  // export_node_save_i_reports.
  static void save_result_processes(SaveReportsArguments arguments);

  // ALL_SAVE_NODE_TABLE.
  static const SaveTableFamily& all_save_node_table();

  // The situation's rows from the branches read (ip, iq, np, ie, ib, pl_ip, tip of all branches).
  Rows situation_rows(const std::vector<NodeBranch>& branches) const;

 private:
  // False, with the refusal reported, when a branch at a controlled node has a current or power that is
  // no possible number.
  bool plausible_currents(const rastr::RastrModelGOST& rm, const std::vector<NodeBranch>& branches) const;
  // Appends the collected rows and forgets them.
  void store_collected();

  std::string setsel_;
  std::vector<std::int64_t> nodes_;
  std::unique_ptr<NodeCurrentCalculator> calculator_;
  std::unique_ptr<NodeResultBuilder> builder_;
  // The rows of Save_node_i not yet appended, as columns, each built in one reused row (a vector per
  // stored row fragments the heap: see VetvSaveI).
  DataTable collected_;
  Row stored_row_;
  std::size_t stored_ = 0;  // rows appended so far
};

// Writes the node tables; a failing table is logged and the walk goes on. Each failure also adds a
// warning among the final messages, so that the run does not report the table as made.
void export_node_save_i_reports(SaveReportsArguments arguments);

}  // namespace velto
