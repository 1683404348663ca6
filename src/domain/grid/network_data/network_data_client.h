#pragma once
// Keeps the network-data folder current from the maker's network-data service (a manifest and its
// files), the grid operator's CIM export and its design-data portal. Everything is best effort: a
// failed request is logged and the local copy is used; only the two power-balance operations report
// a failure, as a returned value.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "domain/grid/structure.h"

namespace velto::http {
class HttpsSession;
}

namespace velto::grid {



struct NetworkDataSettings {
  std::string network_data_url;
  std::string cim_so_url;
  std::string design_data_download_base;
  std::filesystem::path data_dir;
};

// Portal workbooks still missing after a fetch; shown by the power-balance panel with a link.
struct DataCoFetchError {
  std::string portal_url;
  std::filesystem::path folder;
  std::vector<std::string> filenames;
};

// Nothing on success, the missing workbooks, or a message text.
using DataCoResult = std::variant<std::monostate, DataCoFetchError, std::string>;

inline constexpr std::string_view PREBUILT_STRUCTURES_DIR = "pre_built_network_structures";
inline constexpr std::string_view BALANCE_POWER_SIPR_FILE = "balance_power_sipr.xlsx";

struct DataCoFile {
  std::string file_id;
  std::string name;
};
// The two portal workbooks of the power-balance panel, in order.
const std::vector<DataCoFile>& DATA_CO_FILES();

class NetworkDataClient {
 public:
  static constexpr int STALE_DAYS = 7;
  static constexpr int DATA_CO_STALE_DAYS = 14;
  static constexpr std::chrono::seconds TIMEOUT{60};

  // Trailing "/" of the service and portal addresses is dropped.
  explicit NetworkDataClient(NetworkDataSettings settings);
  ~NetworkDataClient();
  NetworkDataClient(const NetworkDataClient&) = delete;
  NetworkDataClient& operator=(const NetworkDataClient&) = delete;

  const std::filesystem::path& data_dir() const { return settings_.data_dir; }
  const std::string& cim_so_url() const { return settings_.cim_so_url; }

  // Every file of a category; "cim_co" runs the CIM step. An entry without "name" raises a KeyError.
  void ensure_category(std::string_view category);
  // One file, in `local_subdir` when it differs from the category. "cim_co" runs the CIM step.
  void ensure_file(std::string_view category, std::string_view filename,
                   std::optional<std::string_view> local_subdir = std::nullopt);
  // The region's pre-built structure; a ValueError for a region that is not one of ALL_REGION_NAME.
  void ensure_structure(std::string_view region);
  DataCoResult ensure_data_co();
  // Nothing on success, else the message to show.
  std::optional<std::string> ensure_balance_power_sipr();

 private:
  const nlohmann::json* get_manifest();
  void ensure_cim_co();
  void ensure_single_file(std::string_view category, std::string_view filename, const nlohmann::json* entry,
                          std::optional<std::string_view> local_subdir);
  bool download(const std::string& url, const std::filesystem::path& dest);
  std::string file_url(std::string_view category, std::string_view filename) const;
  // A ValueError unless the path lies inside the data folder.
  void check_inside_data_dir(const std::filesystem::path& path) const;

  NetworkDataSettings settings_;
  std::unique_ptr<nlohmann::json> manifest_;
  std::unique_ptr<http::HttpsSession> session_;
};

// The one client of the process, made on first use from APP and network_data_folder().
NetworkDataClient& get_client();
// Replaces the process's client by one made from `settings`; none makes the next get_client() start
// afresh from APP (tests point the client at a local service this way).
void reset_client(std::optional<NetworkDataSettings> settings = std::nullopt);

// True when now minus the file's modification time exceeds `days` days.
bool is_stale(const std::filesystem::path& path, int days);
// At least 4 bytes that begin with "PK".
bool looks_like_ooxml_zip(const std::filesystem::path& path);
// Whether the manifest entry shows a newer file than the local one.
bool server_is_newer(const std::filesystem::path& local_file, const nlohmann::json* entry);

// The region's pre-built structure in `data_dir`, or nothing when absent or unreadable.
std::optional<Structure> load_prebuilt(std::string_view region, const std::filesystem::path& data_dir);
std::filesystem::path save_prebuilt(const Structure& structure, std::string_view region,
                                    const std::filesystem::path& data_dir);
// "structure_{short region name}.json.gz"
std::string prebuilt_file_name(std::string_view region);

// A ValueError "Неизвестный регион: «{name}»" unless the region is one of ALL_REGION_NAME.
void check_region_name(std::string_view region);

}  // namespace velto::grid
