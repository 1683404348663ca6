#pragma once
// Voltages of the controlled nodes: their names and voltage limits once, the voltage per situation.

#include <optional>
#include <string>

#include "domain/calc/tables_cd/fill/fill_table_common.h"

namespace velto {

class FillTableU final : public FillTableCommonFromRM {
 public:
  static constexpr FillTableSpec SPEC{"U", "node", "ny,umax,umax_av,umin,umin_av,uhom", "vras,ny", "all_control"};

  explicit FillTableU(rastr::RastrModel& rm, std::optional<std::string> setsel = std::nullopt);

  void add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                const std::string& type_srs) override;
};

}  // namespace velto
