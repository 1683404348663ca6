#pragma once
// The one way tasks obtain the grid structure of their regions: a pre-built structure of a single
// region when there is one, else a structure built from the source files, which the network-data
// client first brings up to date.

#include <optional>
#include <string>
#include <vector>

#include "domain/grid/structure.h"

namespace velto::grid {

class NetworkDataClient;

struct CollectOptions {
  // Values of SourceDate; the sources are read in their fixed order whatever the order here.
  std::vector<std::string> source{"cim_co", "osm", "portal_tp", "energy_base"};
  bool print_ = true;
  bool ensure_download = true;  // off: local files only
  bool use_prebuilt = true;     // off: always build from the sources
};

// Every region must be one of ALL_REGION_NAME ("Неизвестный регион: «{name}»" otherwise).
Structure collect_structure(const std::optional<std::vector<std::string>>& regions, const CollectOptions& options,
                            NetworkDataClient& client);
// The same with the process's client.
Structure collect_structure(const std::optional<std::vector<std::string>>& regions, const CollectOptions& options = {});

}  // namespace velto::grid
