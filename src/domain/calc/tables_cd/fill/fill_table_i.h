#pragma once
// Currents of the controlled branches: their names, permissible currents and groups once, and per
// situation the current and both loadings, read through the process's current cache under this
// class's own entry.

#include <optional>
#include <string>

#include "domain/calc/option_save_i_/common_i.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"

namespace velto {

class FillTableI final : public FillTableCommonFromRM, public CommonI {
 public:
  static constexpr FillTableSpec SPEC{"I", "vetv", "i_dop_r,i_dop_r_av,groupid,tip,ip,iq,s_key",
                                      "s_key,i_max,i_zag,i_zag_av", "all_control"};
  static constexpr std::string_view GROUPID = "groupid";

  explicit FillTableI(rastr::RastrModel& rm, std::optional<std::string> setsel = std::nullopt);

  void add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                const std::string& type_srs) override;
};

}  // namespace velto
