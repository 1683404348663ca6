#pragma once
// The calculation table kinds: the node table, the node table of technical requirements and the
// connection table. They keep the node numbers in the order of their first row after sorting by name,
// then by voltage descending.

#include "domain/tkz/base_table_tkz.h"

namespace velto::tkz {

// The default title of the node table ({num}: its number); the connection table adds " (в присоединениях).".
inline constexpr std::string_view TKZ_NODE_TITLE = "Таблица {num} – Результаты расчетов токов КЗ на объектах рассматриваемой сети";
inline constexpr std::string_view TKZ_VETV_TITLE_SUFFIX = " (в присоединениях).";

// The column rounded to the kind's decimals, "-" in the rows marked in `dashes`.
void dash_rows(DataTable& data, const BaseTableTKZ& kind, const std::string& column, const std::vector<bool>& dashes);

class TKZTable : public BaseTableTKZ {
 public:
  bool data_in_rows() const override { return true; }
  bool pivot_index_sort() const override { return false; }
  std::set<std::string> manual_order_row_fields() const override;
  std::set<std::string> row_fields_sort_desc() const override;
};

class TkzNode : public TKZTable {
 public:
  std::string name_sheet_data() const override;
  std::string name_sheet_pivot() const override { return "Таблица_узлы_ТКЗ"; }
  std::string name_pivot() const override { return "pt_node"; }
  PivotDataFields pivot_fields_data() const override;
  std::string description() const override { return "Создание сводной таблицы ТКЗ узлы"; }
  std::string default_title() const override;
  int& sheet_counter() const override;
  // Zero one-phase currents (buses without a one-phase fault) are shown as "-".
  DataTable data_revision(DataTable data) const override;
};

// As the node table, and the Ta(0) of those rows is "-" too.
class TkzNodeTT : public TkzNode {
 public:
  std::string name_sheet_pivot() const override { return "Таблица_ТКЗ_узлы_тех_требования"; }
  std::string name_pivot() const override { return "pt_node_tt"; }
  PivotDataFields pivot_fields_data() const override;
  std::string description() const override { return "Создание сводной таблицы ТКЗ узлы тех. требования"; }
  std::string default_title() const override;
  int& sheet_counter() const override;
  DataTable data_revision(DataTable data) const override;
};

// Without the node's own rows ("КЗ в узле"); one row per connection of a node.
class TkzVetv : public TKZTable {
 public:
  std::map<std::string, int> precision() const override;
  std::string name_sheet_data() const override;
  std::string name_sheet_pivot() const override { return "Таблица_ветви_ТКЗ"; }
  std::string name_pivot() const override { return "pt_vetv"; }
  PivotDataFields pivot_fields_data() const override;
  std::string description() const override { return "Создание сводной таблицы ТКЗ ветви"; }
  std::string default_title() const override;
  int& sheet_counter() const override;
  DataTable data_revision(DataTable data) const override;
  std::vector<std::string> get_row_fields(const DataTable& data) const override;
};

}  // namespace velto::tkz
