// The equipment-check sequence of the pivot service.

#include <algorithm>
#include <tuple>

#include "core/log/log.h"
#include "core/text/path_text.h"
#include "core/text/strings.h"
#include "core/xlsx/workbook.h"
#include "domain/tkz/equipment/equipment_tables.h"
#include "domain/tkz/equipment/narrative_bridge.h"
#include "domain/tkz/pivot_table_service.h"
#include "domain/tkz/tkz_title_pattern.h"
#include "infrastructure/table_DB/work_database_path.h"
#include "vocabulary/constants/panels/keys_tkz.h"
#include "vocabulary/constants/panels/panel_names.h"

namespace velto::tkz {
namespace {

const auto& equipment_pivots_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment_pivots");
  return log;
}

constexpr std::string_view kNodeSheetSuffix = "(узлы)";

// Tuples compare from left to right: the priority of the kind, then the node sheet after its plain
// counterpart, then the name. "X (узлы)" loses its suffix before the lookup, so it shares the
// priority of "X" and lands right behind it. Sheets with one of the listed prefixes take 99 and
// skip the lookup.
std::tuple<int, int, std::string> sheet_key(const std::string& name) {
  for (const std::string_view prefix : {"Оборудование_", "Табл_", "Таблица_оборудование"})
    if (name.starts_with(prefix)) return {99, 0, name};
  const std::string kind(text::strip(text::replace(name, " (узлы)", "")));
  return {TKZEquipment::get_sort_priority(kind), name.ends_with(kNodeSheetSuffix) ? 1 : 0, name};
}

// Failed rows in the order of the equipment table.
std::vector<EquipmentRow> failed_rows(const TKZEquipment& equipment, const EquipmentPlus::EqIdSet& failed) {
  // Works on a copy of all the rows and erases those that passed, which keeps the table order that
  // the unordered ids could not give.
  std::vector<EquipmentRow> rows = equipment.all_rows();
  std::erase_if(rows, [&](const EquipmentRow& row) { return !failed.contains(row.eq_id); });
  return rows;
}

}  // namespace

std::vector<std::string> equipment_branch_sheet_order(const std::vector<std::string>& sheets) {
  std::vector<std::string> ordered = sheets;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const std::string& a, const std::string& b) { return sheet_key(a) < sheet_key(b); });
  return ordered;
}

void reorder_equipment_branch_sheets(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload keeps the test from throwing; a workbook that was never written is
  // simply passed over.
  if (!std::filesystem::exists(path, error)) return;
  try {
    xlsx::Workbook workbook = xlsx::Workbook::open(path);
    const auto ordered = equipment_branch_sheet_order(workbook.sheet_names());
    // Positions are filled from the left, and moving a sheet to i shifts only those to the right
    // of the ones already placed. C, A, B becomes A, C, B and then A, B, C. Sheets are addressed
    // by name because their positions change along the way.
    for (std::size_t i = 0; i < ordered.size(); ++i) workbook.move_sheet(ordered[i], i);
    workbook.save(path);
  } catch (const std::exception& e) {
    // A failure here costs only the sheet order, so it is logged and the caller goes on with its
    // remaining steps.
    VLOG_WARN(equipment_pivots_logger(), "Не удалось переупорядочить листы в {}: {}", text::path_text(path), e.what());
  }
}

// Works in two phases joined by the registry: the node pivots run for the whole equipment, then
// the connection pivots run only for the ids that failed there. Without calculation results it
// returns before writing anything.
void PivotTableService::create_equipment_pivots(const TKZEquipment& equipment,
                                                const std::filesystem::path& path_xl_exam_node,
                                                const std::filesystem::path& path_xl_exam_vetv,
                                                const std::optional<std::string>& pattern_name,
                                                std::optional<PivotMethod> pivot_method, bool save_source_data,
                                                bool breakers_only) {
  const auto tables = TKZDataRepository::load_calculation_results();
  if (!tables) return;
  const auto [nodes, branches] = TKZDataRepository::merge_tables(*tables);
  const EquipmentChecker checker = EquipmentChecker::from_dataframes(nodes, branches);
  // Handed by address to each pivot kind and read between the phases, so it has to outlive them
  // all.
  EquipmentCheckRegistry registry;

  std::optional<std::string> pattern;
  std::optional<std::string> source;
  if (pattern_name && !pattern_name->empty()) {
    // Pattern and source are set together; a missing or empty name leaves both unset.
    pattern = pattern_name;
    source = pattern_source(enum_value(NamePanelTKZ::EQUIPMENT_TKZ), enum_value(KeyPanelEquipmentCheck::PATTERN_NAME).label);
  }

  VLOG_INFO(equipment_pivots_logger(), "Создание сводных проверки оборудования (узлы)");
  const EquipmentNode node_kind(checker, breakers_only, &registry);
  const int node_before = node_kind.sheet_counter();
  node_kind.merge_and_create_pivot(equipment, path_xl_exam_node, pattern, source, pivot_method, save_source_data);
  // The difference counts just the sheets added by this call, whatever the counter held before.
  const int node_count = node_kind.sheet_counter() - node_before;

  // Has to be read after the node pass, since this set decides whether the second phase runs and
  // for which rows.
  const auto failed = registry.get_failed_eq_ids();
  VLOG_DEBUG(equipment_pivots_logger(), "Статусов в реестре: {}, не прошли по шинам: {}", registry.size(), failed.size());
  if (!failed.empty()) {
    EquipmentChecker::log_place_check_phase_start(failed_rows(equipment, failed));
    VLOG_INFO(equipment_pivots_logger(), "Создание сводных проверки оборудования (присоединения): {} единиц не прошли проверку на шинах",
              failed.size());
    const EquipmentVetv vetv_kind(checker, breakers_only, &registry, failed);
    const int vetv_before = vetv_kind.sheet_counter();
    vetv_kind.merge_and_create_pivot(equipment, path_xl_exam_vetv, pattern, source, pivot_method, save_source_data,
                                     node_count);
    const int vetv_count = vetv_kind.sheet_counter() - vetv_before;
    // Goes to the same workbook as the branch pivots, with numbering continued past both earlier
    // kinds: after 4 node sheets and 3 branch sheets it is given 7, where the branch kind was
    // given 4.
    const EquipmentNodeConnection connection_kind(checker, breakers_only, &registry, failed);
    connection_kind.merge_and_create_pivot(equipment, path_xl_exam_vetv, pattern, source, pivot_method,
                                           save_source_data, node_count + vetv_count);
    // Waits until both kinds have written to the workbook, so that one pass orders the sheets of
    // both.
    reorder_equipment_branch_sheets(path_xl_exam_vetv);
    EquipmentChecker::log_place_check_summary(registry, failed);
  } else {
    VLOG_INFO(equipment_pivots_logger(), "Превышений в узлах не обнаружено \u2014 присоединения не проверяются");
  }
  // Outside the condition, so the bridge is saved even when no row failed at the nodes.
  save_narrative_bridge(registry, equipment,
                        work_database::path_db().parent_path() / std::string(NARRATIVE_BRIDGE_FILENAME));
  VLOG_INFO(equipment_pivots_logger(), "Сводные проверки оборудования созданы");
}

}  // namespace velto::tkz
