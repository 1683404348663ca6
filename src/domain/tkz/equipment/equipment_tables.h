#pragma once
// The check workbooks' table kinds: equipment rows joined with the calculated node or connection records
// and their check results, one pivot sheet per equipment kind. Node: the check at the buses of the row's
// node. Vetv and NodeConnection: the check at the connection of rows that failed at their buses.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/tkz/base_table_tkz.h"
#include "domain/tkz/equipment/equipment_checker.h"
#include "domain/tkz/equipment/tkz_equipment.h"
#include "infrastructure/config/data_energy/equipment.h"

namespace velto::tkz {

class JoinedTable;

class EquipmentPlus : public BaseTableTKZ {
 public:
  using EqIdSet = std::unordered_set<EquipmentRowId>;

  EquipmentPlus(const EquipmentChecker& checker, bool breakers_only = false, EquipmentCheckRegistry* registry = nullptr,
                std::optional<EqIdSet> filter_eq_ids = std::nullopt)
      : checker_(checker), breakers_only_(breakers_only), registry_(registry), filter_(std::move(filter_eq_ids)) {}

  // (group name, joined table) per kind group that gives a table.
  std::vector<std::pair<std::string, DataTable>> gen_merge(const TKZEquipment& equipment) const;
  // Every table of this kind into the workbook; titles from the pattern numbered on from the offset.
  void merge_and_create_pivot(const TKZEquipment& equipment, const std::filesystem::path& path,
                              const std::optional<std::string>& pattern_name = std::nullopt,
                              const std::optional<std::string>& pattern_source = std::nullopt,
                              std::optional<PivotMethod> pivot_method = std::nullopt, bool save_source_data = false,
                              int table_num_offset = 0) const;
  virtual std::optional<DataTable> merge_plus(const std::vector<EquipmentRow>& rows) const = 0;

  bool pivot_index_sort() const override { return false; }
  std::set<std::string> manual_order_row_fields() const override;
  std::set<std::string> row_fields_sort_desc() const override;
  DataTable data_revision(DataTable data) const override;
  std::vector<std::string> get_row_fields(const DataTable& data) const override;
  PivotDataFields get_pivot_fields_data() const override;
  std::string get_name_sheet_pivot() const override;
  std::string get_name_pivot() const override;
  std::string get_name_sheet_data() const override;
  std::string get_title(int num = 1) const override;

 protected:
  // " на шинах энергообъектов" or " по присоединениям".
  virtual std::string location_suffix() const = 0;
  virtual std::string kind_sheet_suffix() const { return {}; }
  std::string equipment_genitive() const;
  bool in_filter(const EquipmentRow& row) const { return !filter_ || filter_->contains(row.eq_id); }
  // A joined row: the equipment columns, the record's columns over them, the row's voltage and the check text.
  static void add_joined_row(JoinedTable& table, const RowMapping& equipment, const EquipmentRow& row,
                             const CalcDataBase& record, const std::string& check_text);
  // A row for equipment without a record to check against.
  void add_dummy_row(JoinedTable& table, const RowMapping& equipment, const EquipmentRow& row,
                     const RowMapping& blank_record, const std::string& message) const;
  static void start_joined_row(JoinedTable& table, const RowMapping& equipment);
  static void finish_joined_row(JoinedTable& table, const EquipmentRow& row, const std::string& check_text);
  // The name of the node record of ny in the model, else the row's own name.
  std::string object_name(const EquipmentRow& row, const Value& rm_id) const;

  const EquipmentChecker& checker_;
  bool breakers_only_ = false;
  EquipmentCheckRegistry* registry_ = nullptr;
  std::optional<EqIdSet> filter_;
  mutable std::optional<NameTypeEquipment> kind_;
};

class EquipmentNode : public EquipmentPlus {
 public:
  using EquipmentPlus::EquipmentPlus;
  std::string name_sheet_data() const override { return "Оборудование_узлы"; }
  std::string name_sheet_pivot() const override { return "Таблица_оборудование_узлы_"; }
  std::string name_pivot() const override { return "pt_node_eq_"; }
  PivotDataFields pivot_fields_data() const override;
  int& sheet_counter() const override;
  std::optional<DataTable> merge_plus(const std::vector<EquipmentRow>& rows) const override;

 protected:
  std::string location_suffix() const override { return " на шинах энергообъектов"; }
};

class EquipmentVetv : public EquipmentPlus {
 public:
  using EquipmentPlus::EquipmentPlus;
  std::map<std::string, int> precision() const override;
  std::string name_sheet_data() const override { return "Оборудование_ветви"; }
  std::string name_sheet_pivot() const override { return "Таблица_оборудование_ветви_"; }
  std::string name_pivot() const override { return "pt_vetv_eq_"; }
  PivotDataFields pivot_fields_data() const override;
  int& sheet_counter() const override;
  std::optional<DataTable> merge_plus(const std::vector<EquipmentRow>& rows) const override;

 protected:
  std::string location_suffix() const override { return " по присоединениям"; }
};

class EquipmentNodeConnection : public EquipmentPlus {
 public:
  using EquipmentPlus::EquipmentPlus;
  std::string name_sheet_data() const override { return "Оборудование_узлы_прис"; }
  std::string name_sheet_pivot() const override { return "Табл_обор_узлы_прис_"; }
  std::string name_pivot() const override { return "pt_node_conn_eq_"; }
  PivotDataFields pivot_fields_data() const override;
  int& sheet_counter() const override;
  std::optional<DataTable> merge_plus(const std::vector<EquipmentRow>& rows) const override;

 protected:
  std::string location_suffix() const override { return " по присоединениям"; }
  std::string kind_sheet_suffix() const override { return " (узлы)"; }
};

}  // namespace velto::tkz
