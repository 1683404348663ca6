#pragma once
// The tables of controlled elements in a model process: one gathering object per kind the panel
// asks for, fed after every converged situation, each stored as "CD_{tag}_{rm_id}" (in parts of at
// most 1,000 element columns) in batches of situations as they come and at the model's end.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "application/options/calc/management_fill_table.h"
#include "application/options/option_common.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"

namespace velto {

class ManagementFillTableChildProcess final
    : public NamedOption<ManagementFillTableChildProcess, OptionCommonChildProcess>,
      public ManagementFillTable {
 public:
  using ManagementFillTable::NAME;
  static constexpr std::string_view CLASS_NAME = "ManagementFillTableChildProcess";
  explicit ManagementFillTableChildProcess(ChildProcessOptionKwargs kwargs);
  ~ManagementFillTableChildProcess() override;

  void for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) override;
  void save_result_process(rastr::RastrModelGOST& rm) override;

  // Tag to gathering object, in the kind order, for the kinds gathered only.
  const std::vector<std::pair<std::string, std::unique_ptr<FillTableCommonFromRM>>>& fill_tables() const {
    return fill_tables_;
  }

 private:
  // Stores the rows the gathering object holds: the table made anew the first time, appended after.
  void store_rows(const std::string& tag, FillTableCommonFromRM& fill);

  std::vector<std::pair<std::string, std::unique_ptr<FillTableCommonFromRM>>> fill_tables_;
  std::vector<std::string> stored_tags_;  // the kinds whose table this model has made
};

}  // namespace velto
