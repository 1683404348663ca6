#pragma once
// The index column "Номер рисунка": the figure number of each situation from "Numbers_drawings",
// when the user setting show_number_drawing is on and the table holds rows.

#include "domain/calc/tables_cd/add_index/base_add_index.h"

namespace velto {

class AddIndexDrawings final : public BaseAddIndex {
 public:
  void add(DataTable& data, const std::string& name_table, const yaml::Node& data_panel) override;
};

}  // namespace velto
