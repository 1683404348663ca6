#pragma once
// What the short-circuit note tells about equipment: the bus-check tables read back object by object,
// the outcomes of the connection check (from its tables and from the narrative bridge file), and the
// paragraphs and replacement rows of the note's equipment section. Pure computation on tables read
// from the check workbooks.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "domain/tkz/equipment/narrative_bridge.h"
#include "infrastructure/config/data_energy/equipment.h"

namespace velto::tkz {

// A table as the note reads a visible sheet: three header rows (years, data captions, row-field
// titles) and the data rows, every cell as text (empty for an empty or merged-away cell).
struct SheetCells {
  std::vector<std::vector<std::string>> header_rows;
  std::vector<std::vector<std::string>> rows;
};
using CaptionedTable = std::pair<std::string, SheetCells>;

struct ViolationRow {
  std::string connection_name, equipment_type, violation_text, year, eq_id_key;
  std::string i_otkl, i_term, i_din;
  std::string i_3ph, i_1ph, i_therm_eq, i_shock;
};

struct ObjectViolationGroup {
  std::string object_name;
  std::string voltage_kv;
  std::vector<ViolationRow> rows;
};

struct TableViolationAnalysis {
  std::string table_caption;
  std::string table_number;
  NameTypeEquipment equipment_info = NameTypeEquipment::ALL_EQUIPMENT;
  std::vector<ObjectViolationGroup> object_groups;
  bool has_violations() const { return !object_groups.empty(); }
};

struct EquipmentViolationReport {
  std::vector<TableViolationAnalysis> tables;
  bool has_any_violations() const;
};

struct ViolationParagraph {
  std::string text;
  bool bold = false;
  bool as_caption = false;
  friend bool operator==(const ViolationParagraph&, const ViolationParagraph&) = default;
};

struct ReplacementItem {
  std::string object_name, equipment_kind, equipment_name, nonconformity, recommendation;
  friend bool operator==(const ReplacementItem&, const ReplacementItem&) = default;
};

struct EquipmentNarrativeResult {
  std::vector<ViolationParagraph> paragraphs;
  std::vector<ReplacementItem> replacements;
};

inline constexpr std::string_view NO_EQUIPMENT_VIOLATION_TEXT =
    "По результатам проверки, на соответствие токам КЗ, не выявлено превышение номинальных параметров оборудования.";
inline constexpr std::string_view EQUIPMENT_VIOLATIONS_FOUND_TEXT =
    "По результатам проверки, на соответствие токам КЗ, выявлено превышение номинальных параметров оборудования на "
    "следующих энергообъектах.";

class ConnectionOutcomeIndex {
 public:
  using Triple = std::tuple<std::string, std::string, std::string>;  // object, connection, type

  // The row key's outcome when given and known, else the triple's, else none (not checked by connection).
  std::optional<ConnectionOutcome> resolve(const std::string& key, const std::string& object,
                                           const std::string& connection, const std::string& type) const;
  std::optional<ConnectionOutcome> get(const std::string& object, const std::string& connection,
                                       const std::string& type) const;
  explicit operator bool() const { return !by_key_.empty() || !by_triple_.empty(); }

  // A failed outcome replaces a passed one, two failed ones merge (first text, years of both).
  void record_key(const std::string& key, const ConnectionOutcome& outcome);
  void record_triple(const Triple& triple, const ConnectionOutcome& outcome);
  // Written over whatever the tables gave for the key.
  void set_key(const std::string& key, const ConnectionOutcome& outcome) { by_key_[key] = outcome; }

 private:
  std::map<std::string, ConnectionOutcome> by_key_;
  std::map<Triple, ConnectionOutcome> by_triple_;
};

EquipmentViolationReport analyze_node_tables(const std::vector<CaptionedTable>& tables,
                                             const std::vector<std::string>& table_numbers = {});
ConnectionOutcomeIndex build_connection_outcome_index(const std::vector<CaptionedTable>& tables);
void apply_bridge_to_index(ConnectionOutcomeIndex& index, const EquipmentNarrativeBridge& bridge);

EquipmentNarrativeResult build_equipment_narrative(const std::vector<CaptionedTable>& node_tables,
                                                   const std::vector<std::string>& node_table_numbers,
                                                   const std::vector<CaptionedTable>& vetv_tables,
                                                   const std::vector<std::string>& vetv_table_numbers,
                                                   const std::optional<std::filesystem::path>& narrative_bridge_path = {},
                                                   bool skip_passed = true);

}  // namespace velto::tkz
