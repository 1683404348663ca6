#pragma once
// The outcome of the connection stage of the equipment check, carried to the short-circuit note through
// a small JSON file in the run's data folder.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "domain/tkz/equipment/equipment_check_registry.h"
#include "domain/tkz/equipment/tkz_equipment.h"

namespace velto::tkz {

inline constexpr std::string_view NARRATIVE_BRIDGE_FILENAME = "equipment_narrative_bridge.json";

struct ConnectionOutcome {
  bool passed = false;
  std::string violation_text;
  std::vector<std::string> years;
  friend bool operator==(const ConnectionOutcome&, const ConnectionOutcome&) = default;
};

struct NarrativeBridgeItem {
  std::string eq_id_key;
  std::string object_name;
  std::string connection;
  std::string equipment_type;
  std::optional<ConnectionOutcome> place_outcome;
  friend bool operator==(const NarrativeBridgeItem&, const NarrativeBridgeItem&) = default;
};

struct EquipmentNarrativeBridge {
  std::vector<NarrativeBridgeItem> items;
};

// (object name, connection, equipment type) → row key; the first item of a triple wins.
class EqIdLookup {
 public:
  static EqIdLookup from_bridge(const EquipmentNarrativeBridge& bridge);
  // Empty for an unknown triple.
  std::string resolve(const std::string& object_name, const std::string& connection,
                      const std::string& equipment_type) const;

 private:
  std::map<std::tuple<std::string, std::string, std::string>, std::string> keys_;
};

// The items of the rows that failed at their buses, in registration order.
EquipmentNarrativeBridge make_narrative_bridge(const EquipmentCheckRegistry& registry, const TKZEquipment& equipment);
// Writes the file whole through a temporary file, creating its folder.
void save_narrative_bridge(const EquipmentCheckRegistry& registry, const TKZEquipment& equipment,
                           const std::filesystem::path& path);
// Nothing for a missing, unreadable or malformed file (the last two with a warning); never raises.
std::optional<EquipmentNarrativeBridge> load_narrative_bridge(const std::filesystem::path& path);

}  // namespace velto::tkz
