#pragma once
// Value columns added to a loaded table of controlled elements as its last preparation.
// AddColumnsOneDisableLep: in a U table, the voltages at the open and at the closed end of a line
// switched off at one end, in front of the node columns.

#include "core/table/data_table.h"

namespace velto {

class AddColumnsCD {
 public:
  virtual ~AddColumnsCD() = default;
  // The table with the columns, or unchanged.
  virtual DataTable add_columns(const DataTable& data) = 0;
};

class AddColumnsOneDisableLep final : public AddColumnsCD {
 public:
  static constexpr std::string_view OPEN_END = "Напряжение на разомкнутом конце ЛЭП";
  static constexpr std::string_view CLOSED_END = "Напряжение на замкнутом конце ЛЭП";

  DataTable add_columns(const DataTable& data) override { return add_columns(data, data.labels()); }
  // The same for `data` a part of a table whose rows are labelled `whole`: whether the columns are added
  // at all is the whole table's answer, so that its parts agree.
  DataTable add_columns(const DataTable& data, const RowLabels& whole);
};

}  // namespace velto
