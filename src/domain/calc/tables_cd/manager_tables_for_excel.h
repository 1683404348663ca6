#pragma once
// The workbook tables of one kind of controlled elements over all models of a run: one table per
// stored model table, preceded by the combined normal-scheme table, written in rm_id order into the
// tables appendix. COLLECTIONS_CD_FOR_EXCEL lists the managers in the order I, U, S, SECTION, which
// is the order of the table numbers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/fs/yaml_node.h"
#include "domain/calc/tables_cd/excel/table_common.h"

namespace velto {
class LoadDataCalc;
namespace notes {
class AppendixBase;
}

class ManagerTablesForExcel {
 public:
  // Lists the stored tables of the kind when the panel chooses it.
  ManagerTablesForExcel(std::string tag, const LoadDataCalc& load_data_calc, yaml::Node data_panel);
  virtual ~ManagerTablesForExcel() = default;

  void save_tables_to_excel(notes::AppendixBase& appendix);
  // The normal-scheme parts of the loaded tables joined, or none.
  std::optional<DataTable> create_data_nr() const;

  const std::string tag;
  const yaml::Node data_panel;
  std::vector<std::unique_ptr<tables_cd::TableCommon>> tables;
};

class ManagerTablesI final : public ManagerTablesForExcel {
 public:
  ManagerTablesI(const LoadDataCalc& ldc, yaml::Node panel) : ManagerTablesForExcel("I", ldc, std::move(panel)) {}
};
class ManagerTablesU final : public ManagerTablesForExcel {
 public:
  ManagerTablesU(const LoadDataCalc& ldc, yaml::Node panel) : ManagerTablesForExcel("U", ldc, std::move(panel)) {}
};
class ManagerTablesS final : public ManagerTablesForExcel {
 public:
  ManagerTablesS(const LoadDataCalc& ldc, yaml::Node panel) : ManagerTablesForExcel("S", ldc, std::move(panel)) {}
};
class ManagerTablesSection final : public ManagerTablesForExcel {
 public:
  ManagerTablesSection(const LoadDataCalc& ldc, yaml::Node panel) : ManagerTablesForExcel("SECTION", ldc, std::move(panel)) {}
};

using ManagerTablesFactory = std::function<std::unique_ptr<ManagerTablesForExcel>(const LoadDataCalc&, yaml::Node)>;
// Tag to manager, in the order I, U, S, SECTION.
const std::vector<std::pair<std::string, ManagerTablesFactory>>& COLLECTIONS_CD_FOR_EXCEL();

}  // namespace velto
