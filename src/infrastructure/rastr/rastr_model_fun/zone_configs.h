#pragma once
// The zones whose consumption is set and reported: the key before "=" in a zone selection ("na=3",
// "npa=2", "no=1") to the zone's table and consumption column.

#include <map>
#include <string>

namespace velto::rastr {

class RastrTable;
class RastrTables;

struct ZoneConfig {
  std::string table_attr;  // the table shortcut of RastrTables: "na", "npa" or "no"
  std::string pop_column;
  std::string label;
  bool use_area_selection = false;  // loads are scaled area by area
};

inline const std::map<std::string, ZoneConfig>& ZONE_CONFIGS() {
  static const std::map<std::string, ZoneConfig> configs = {
      {"na", {"na", "pop", "район", false}},
      {"npa", {"npa", "pop", "территория", false}},
      {"no", {"no", "pp", "объединение", true}},
  };
  return configs;
}

// The zone's table among the model's tables.
RastrTable zone_table(const RastrTables& tables, const ZoneConfig& zone);

}  // namespace velto::rastr
