#pragma once
// The candidates of the marked-elements strategy: marks all_disable in the model from the field
// disable and/or an automatic choice by node selection, and reads the marked nodes, branches and
// generators into one frame with their extra schemes.

#include "domain/with_disable/loop_parts.h"

namespace velto::contingency {

class DisableFromRM final : public IDisableFromRM {
 public:
  DataTable get_disable_df_all(const ContingencyModel& model, const yaml::Node& data_panel) override;
  DataTable filter_node(const DataTable& frame, bool condition) override;
  // The marking alone.
  void choice_disable(const ContingencyModel& model, const yaml::Node& data_panel);
};

}  // namespace velto::contingency
