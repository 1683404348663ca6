#pragma once
// The data source of the steady-state note: the stored violations of a work database with the
// models, combinations and actions they belong to, the regime-balance conditions and the
// disconnected elements. For as long as the source lives the run's work-database path points at
// its database, so the table reads of the narratives and of the drawings they create go there;
// `disconnect` puts the previous path back.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "domain/explanatory_notes/core/data_source_base.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "domain/with_disable/cut_off_nodes.h"
#include "domain/with_disable/manager_info_calculate/manager_all_info.h"

namespace velto::notes {

class DataOverloadUR : public DataSourceBase {
 public:
  // DataSourceError naming the file when it is missing or is not an SQLite database.
  explicit DataOverloadUR(std::string path_db);
  ~DataOverloadUR() override;
  DataOverloadUR(const DataOverloadUR&) = delete;
  DataOverloadUR& operator=(const DataOverloadUR&) = delete;

  // All absent until load_data succeeds.
  std::optional<breach_in_rm::ManagerAllBreathMeta> mg_all_breath;
  std::set<breach_in_rm::CombKey> usage_keys_comb_id;
  std::optional<manager_info_calculate::ManagerAllInfo> mg_info;
  std::vector<std::pair<KeysBreach, manager_info_calculate::ManagerAllInfo>> dict_name_breach__mg_info;
  // The scheme-type codes of the stored combinations of the kept models, violated or not: a type
  // without any was not calculated.
  std::set<std::string> calculated_type_srs;
  // The situations of the kept models whose regime left nodes without supply, and their models and
  // combinations.
  std::vector<contingency::CutOffSituation> cut_off_situations;
  manager_info_calculate::ManagerAllInfo cut_off_info;

  // Loads the violations of the kinds (in that order) of the models the selection keeps; false when
  // the selection keeps no model.
  bool load_data(const std::vector<KeysBreach>& set_overload, const std::string& selection = {});

  // The stage phrase of the loaded models ("на этап 2026 года"); empty before load_data.
  std::string get_years() const;
  // The distinct (regime-balance code, temperature) pairs of every stored model, ordered.
  static std::vector<std::pair<std::int64_t, double>> get_list_rbu_temperature();
  // The distinct names of the disconnected elements of the loaded models (all of them when none
  // match); empty on any failure.
  std::vector<std::string> get_disabled_elements_list() const;

  // The info restricted to the pairs of one kind; null for a kind not configured.
  const manager_info_calculate::ManagerAllInfo* info_for(KeysBreach kind) const;

  // Puts the work-database path back as it was before this source; once only.
  void disconnect() override;

 private:
  std::optional<std::filesystem::path> previous_path_db_;
};

// DataSourceError when the file is missing or does not start like an SQLite database (an empty
// file is one SQLite opens as empty).
void require_sqlite_file(const std::filesystem::path& path);

}  // namespace velto::notes
