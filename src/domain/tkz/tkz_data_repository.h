#pragma once
// The short-circuit results of a run in its work database: each model's child process appends the
// nodes it has computed (each node once per model) and the node selections of the panels; the main
// process reads them back and joins them with the models for the workbooks.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/table/data_table.h"

namespace velto::rastr {
class RastrModelTKZ;
}

namespace velto::tkz {

// (Номер РМ, Номер узла) pairs.
using PanelNodePairs = std::vector<std::pair<std::int64_t, std::int64_t>>;
// Frames by table name, as read from the work database.
using TkzTables = std::map<std::string, DataTable>;

class TKZDataRepository {
 public:
  // Appends, in one transaction, the model's computed nodes not saved yet to NODE and VETV (and the
  // model's row to CALCULATIONS_PERFORMED on its first save), then marks them saved.
  static void save_calculation_results(const std::filesystem::path& path_db, rastr::RastrModelTKZ& model);
  // One PANEL_NYS row per node; nothing for an empty set.
  static void save_panel_nys(const std::filesystem::path& path_db, const std::string& panel_name, std::int64_t rm_id,
                             const std::set<std::int64_t>& nys);
  // The distinct pairs recorded under the name in the run's database; none when there are none.
  static std::optional<PanelNodePairs> load_panel_nys(const std::string& panel_name);
  // The rows of data whose (Номер РМ, Номер узла) is among the pairs, in data's order.
  static DataTable filter_by_panel_nys(const DataTable& data, const PanelNodePairs& pairs);
  // The results tables and Models of the run's database; none, with the warning
  // "Расчетные данные отсутствуют в БД", without CALCULATIONS_PERFORMED.
  static std::optional<TkzTables> load_calculation_results();
  // The node frame (Models ⟖ CALCULATIONS_PERFORMED ⟖ NODE on "Номер РМ") and the branch frame
  // (node frame ⟖ VETV on "Номер РМ", "Номер узла"): every right-hand row in its order, left columns first.
  static std::pair<DataTable, DataTable> merge_tables(const TkzTables& tables);
};

class TKZSaveToDB {
 public:
  // Saves the model's results not saved yet.
  static void save_to_db(const std::filesystem::path& path_db, rastr::RastrModelTKZ& model) {
    TKZDataRepository::save_calculation_results(path_db, model);
  }
};

}  // namespace velto::tkz
