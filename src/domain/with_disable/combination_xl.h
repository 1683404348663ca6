#pragma once
// Combinations listed in a workbook: one per row of each chosen sheet, naming by short keys the
// element switched off (АО) and up to two elements in repair with their extra schemes, an optional
// condition on the model and the markers "нр" (normal scheme) and "ир" (initial scheme of the
// tags). The rows refer to the model being calculated; sheets are read one at a time and rows
// turned into combinations only as the caller asks for them.

#include <filesystem>
#include <functional>
#include <string>

#include "core/table/data_table.h"
#include "domain/with_disable/manager_combination.h"

namespace velto::contingency {

using VisitCombination = std::function<void(ManagerCombination&)>;

class CombinationXL {
 public:
  CombinationXL(std::filesystem::path path, std::string sheets) : path_(std::move(path)), sheets_(std::move(sheets)) {}

  // Every combination of the workbook for the model, sheet by sheet in the order of the sheet
  // list, row by row; each is handed over before the next row is read.
  void gen_comb_xl(const ContingencyModel& model, const VisitCombination& visit) const;
  // The same for one sheet already read.
  void gen_comb_sheets(const ContingencyModel& model, DataTable frame, const std::string& sheet_name,
                       const VisitCombination& visit) const;

 private:
  std::filesystem::path path_;
  std::string sheets_;
};

// The seven captions every combination sheet has.
const std::vector<std::string>& combination_xl_required_captions();

}  // namespace velto::contingency
