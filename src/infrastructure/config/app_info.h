#pragma once
// What the program says about itself: name, version, release date and the addresses of the services
// it talks to; and the date and time formats of run folders.

#include <string>

namespace velto {

struct AppInfo {
  std::string name = "Вельто";
  std::string version = "1.3.3";
  std::string release_date = "26.06.2026";  // DD.MM.YYYY
  // The maker's web site, a host name without scheme.
  std::string website = "velto.example.org";
  std::string email = "info@velto.example.org";
  std::string support_email = "support@velto.example.org";
  std::string network_data_url = "https://velto.example.org/downloads/api/network-data/";
  std::string cim_so_url = "https://grid-operator.example.org/api/info-models/26/objects/download/csv";
  std::string design_data_download_base = "https://grid-operator.example.org/vis/design_data/";
  std::string update_check_url = "https://velto.example.org/downloads/api/latest/?category=velto";
  // The downloads page, asked when the release check gives no answer.
  std::string downloads_page_url = "https://velto.example.org/downloads/";
  // The AI proxy service: scheme and host, no path.
  std::string ai_proxy_url = "https://velto.example.org";

  // "1.3.3 от 26.06.2026": written into task files, shown in titles, logged at each run.
  std::string version_full() const { return version + " от " + release_date; }
};

// Environment variables that point the program at other service addresses (a local mirror, a test
// server). Child processes inherit them, so a whole run talks to the same services. Every address must
// still be https: the clients refuse anything else.
inline constexpr const char* NETWORK_DATA_URL_ENV = "VELTO_NETWORK_DATA_URL";
inline constexpr const char* CIM_SO_URL_ENV = "VELTO_CIM_SO_URL";
inline constexpr const char* DESIGN_DATA_URL_ENV = "VELTO_DESIGN_DATA_URL";
inline constexpr const char* AI_PROXY_URL_ENV = "VELTO_AI_PROXY_URL";

// The built-in addresses with those variables applied (an empty variable changes nothing).
AppInfo app_info_from_environment();

// Date and time of run folders (the run timer appends "." and two digits of hundredths).
inline constexpr const char* DATE_FORMAT = "%Y-%m-%d %H_%M_%S";
// Time of day alone, underscores in place of colons.
inline constexpr const char* TIME_FORMAT = "%H_%M_%S";

}  // namespace velto
