#pragma once
// Power loading of the controlled transformers: their names, nominal and permissible powers once,
// and per situation the flow at the start, its magnitude and both loadings.

#include <map>
#include <optional>
#include <string>

#include "domain/calc/tables_cd/fill/fill_table_common.h"

namespace velto {

class FillTableS final : public FillTableCommonFromRM {
 public:
  static constexpr FillTableSpec SPEC{"S", "vetv", "ip,iq,s_key,s_nom,i_dop,i_dop_r,i_dop_av,i_dop_r_av",
                                      "s_key,pl_ip,ql_ip,slb", "all_control&tip=1"};

  explicit FillTableS(rastr::RastrModel& rm, std::optional<std::string> setsel = std::nullopt);

  void add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                const std::string& type_srs) override;

 private:
  // Sддн and Sадн of each branch key (either may be missing).
  std::map<std::string, std::pair<Value, Value>> limits_;
};

// A flow read from the model: numbers as they are; texts without blanks and non-breaking spaces,
// with a decimal comma read as a point; anything else missing.
std::optional<double> fill_table_s_flow(const Value& value);

}  // namespace velto
