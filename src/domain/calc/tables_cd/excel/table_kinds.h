/*
 * Declares what each kind changes in the shared table: its tag, the header parameters it drops,
 * its data preparation, widths and highlighting. The tag also selects the caption, so it has to
 * match a name in the caption enumeration. Two kinds share a base that replaces the per-cell
 * highlighting with colour scales; the other two supply a fill for each value.
 */
#pragma once
// The four kinds of workbook tables of controlled elements.

#include "core/office/conditional_formatting.h"
#include "domain/calc/tables_cd/excel/table_common.h"

namespace velto::tables_cd {

// Kinds whose two loading rows get colour scales instead of cell fills.
class TableWithColorScales : public TableCommon {
 public:
  using TableCommon::TableCommon;
  void _highlight_breaches_body(xlsx::Worksheet& ws, const SheetPart& part) const override;

 protected:
  // Supplies the captions whose rows are scaled and their colours. The highlighting here does not
  // call to_determine_cell_fill, so overriding that in a derived kind has no effect on it.
  virtual ConditionalFormattingConfig color_scale_config() const = 0;
};

class TableI : public TableWithColorScales {
 public:
  using TableWithColorScales::TableWithColorScales;
  std::string_view tag() const override { return "I"; }
  std::vector<std::string> _permissible_parameter_names_to_drop() const override;
  // Parallel branches of one group merged into one column; the groupid row removed.
  void _final_preparation(DataTable& loaded) const override;

 protected:
  ConditionalFormattingConfig color_scale_config() const override;
};

class TableS final : public TableWithColorScales {
 public:
  using TableWithColorScales::TableWithColorScales;
  std::string_view tag() const override { return "S"; }
  std::vector<std::string> _permissible_parameter_names_to_drop() const override;
  double width_column(std::string_view index_name) const override;

 protected:
  ConditionalFormattingConfig color_scale_config() const override;
  std::vector<std::string> parameters_kept_as_text() const override;
};

// Marks voltages on both sides, at or below the lower limits and above the upper ones.
class TableU final : public TableCommon {
 public:
  using TableCommon::TableCommon;
  std::string_view tag() const override { return "U"; }
  std::vector<std::string> _permissible_parameter_names_to_drop() const override;
  // Uses `whole_rows_` when set, so those labels must outlive the call.
  void _final_preparation(DataTable& loaded) const override;
  std::optional<std::string> to_determine_cell_fill(double value, std::string_view parameter,
                                                    const ParameterLimits& limits) const override;
};

// Overrides neither the dropped parameters nor _final_preparation, so both stay as inherited.
class TableSection final : public TableCommon {
 public:
  using TableCommon::TableCommon;
  std::string_view tag() const override { return "SECTION"; }
  double width_column(std::string_view index_name) const override;
  std::optional<std::string> to_determine_cell_fill(double value, std::string_view parameter,
                                                    const ParameterLimits& limits) const override;
};

}  // namespace velto::tables_cd
