#pragma once
// The equipment of one check: the rows of every chosen sheet of every workbook, read once, and their
// grouping by equipment kind for the check workbooks.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "domain/tkz/equipment/equipment_data_loader.h"
#include "domain/tkz/equipment/equipment_row.h"

namespace velto::tkz {

class TKZEquipment {
 public:
  using PathSheets = std::vector<std::pair<std::string, std::string>>;  // (workbook path, sheet pattern)
  using KindGroup = std::pair<std::string, std::vector<EquipmentRow>>;

  explicit TKZEquipment(const PathSheets& path_xl_sheets, bool split_by_kind = false);

  // Rows are held per workbook and sheet, so equal sheet names of two workbooks both stay.
  std::size_t size() const { return sheets_.size(); }
  bool split_by_kind() const { return split_by_kind_; }
  // Sheet after sheet in load order, each sheet's rows in workbook order.
  std::vector<EquipmentRow> all_rows() const;
  // (group title, rows): one group "Оборудование" unless split by kind, then groups by sort priority.
  std::vector<KindGroup> gen_date_sorted_by_kind(bool breakers_only = false) const;

  static EquipmentSheets gen_data_for_bind_rm(const std::string& path_xl, const std::string& sheets) {
    return EquipmentDataLoader::load_for_bind_rm(path_xl, sheets);
  }
  static EquipmentSheets gen_data_for_calc(const std::string& path_xl, const std::string& sheets) {
    return EquipmentDataLoader::load_for_calc(path_xl, sheets);
  }
  // 0 breakers, 1 disconnectors, 2 current transformers, 3 line traps, 4 reactors, 5 anything else.
  static int get_sort_priority(const std::string& kind);
  // Every non-zero ny and the first node of every place of the check reading.
  static std::set<std::int64_t> get_all_node_numbers(const std::string& path_xl, const std::string& sheets);

 private:
  struct SheetRows {
    std::string path_xl;
    std::string sheet;
    std::vector<EquipmentRow> rows;
  };
  std::vector<SheetRows> sheets_;
  bool split_by_kind_ = false;
};

}  // namespace velto::tkz
