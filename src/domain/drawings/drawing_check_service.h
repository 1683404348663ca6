#pragma once
// Drawings that the tables and the note cite but the calculation did not keep: their situations
// replayed on a reloaded model in the main process, saved and drawn like the model process would,
// recorded and numbered after the stored numbers. Nothing here reaches the caller as an error.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"

namespace velto::drawings {

class DrawingCheckService {
 public:
  static constexpr std::string_view DEFAULT_PATTERN = "[Рисунок К.][1] - Номер СРС. [] ... []";

  // Creates the folder "Рисунки rg2" of the run folder.
  DrawingCheckService(const yaml::Node* panel_values, std::vector<std::filesystem::path> additional_files,
                      std::string source);

  bool create_reports = true;

  // The codes of the rows' "Номер СРС" that have no drawing yet get one when their situation is
  // stored in SRS_Changes.
  void ensure_drawings_for_data(const DataTable& rows);
  // The number of drawings made.
  std::size_t create_missing(const std::vector<std::string>& missing_codes);

 private:
  void write_list() const;

  yaml::Node values_;
  std::vector<std::filesystem::path> additional_files_;
  std::string source_;
  std::filesystem::path folder_;
  std::string pattern_;
  bool save_rg2_ = true;
  bool save_dxf_ = false;
  std::string dxf_parameters_;
};

void ensure_drawings_for_table_data(const DataTable& rows, const yaml::Node* panel_values = nullptr,
                                    const std::vector<std::filesystem::path>& additional_files = {},
                                    bool create_reports = true, std::string source = {});

}  // namespace velto::drawings
