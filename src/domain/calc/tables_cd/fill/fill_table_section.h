#pragma once
// Flows of the controlled sections: their names and limits once, the flow per situation.

#include <optional>
#include <string>

#include "domain/calc/tables_cd/fill/fill_table_common.h"

namespace velto {

class FillTableSection final : public FillTableCommonFromRM {
 public:
  static constexpr FillTableSpec SPEC{"SECTION", "sechen", "ns,name,pmax", "ns,psech", "control"};

  explicit FillTableSection(rastr::RastrModel& rm, std::optional<std::string> setsel = std::nullopt);

  void add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                const std::string& type_srs) override;
};

}  // namespace velto
