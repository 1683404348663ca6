#pragma once
// The reactive-balance section's data from the run's work database ("Balance_Q", "Range_U").

#include "domain/explanatory_notes/sections/brm_section_data.h"

namespace velto::brm {

class BrmSectionTables final : public notes::IBrmSectionData {
 public:
  std::optional<notes::Node> balance_table() const override;
  std::optional<notes::WordTablesByYear> balance_tables_by_year() const override;
  std::optional<notes::Node> voltage_table() const override;
  std::optional<notes::WordTablesByYear> voltage_tables_by_year() const override;
  std::int64_t min_voltage_class() const override;
};

}  // namespace velto::brm
