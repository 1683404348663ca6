/*
 * Loads equipment sheets into memory and hands them out as rows, kind groups or node numbers. The
 * constructor does the reading: each sheet's table is completed with missing columns, turned into
 * rows and stored; all_rows and gen_date_sorted_by_kind then work on copies. get_all_node_numbers
 * is static and reads its workbook itself, independent of the held sheets.
 */
#include "domain/tkz/equipment/tkz_equipment.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/text/case.h"
#include "domain/tkz/tkz_columns.h"
#include "infrastructure/config/data_energy/equipment.h"

namespace velto::tkz {
namespace {

const auto& tkz_equipment_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.equipment");
  return log;
}

// Sheets may lack some of the TableEquipment columns; blank text in their place lets the row
// conversion meet the same columns on every sheet. Existing columns are left as they are.
void add_missing_columns(DataTable& table) {
  for (const auto column : enum_values<TableEquipment>()) {
    const ColumnKey key{std::string(column)};
    if (table.contains(key)) continue;
    Column blank;
    for (std::size_t r = 0; r < table.row_count(); ++r) blank.push_back(Value{std::string()});
    table.add_column(key, std::move(blank));
  }
}

}  // namespace

TKZEquipment::TKZEquipment(const PathSheets& path_xl_sheets, bool split_by_kind) : split_by_kind_(split_by_kind) {
  for (const auto& [path_xl, pattern] : path_xl_sheets) {
    for (auto& [sheet, table] : EquipmentDataLoader::load_for_calc(path_xl, pattern)) {
      VLOG_INFO(tkz_equipment_logger(), "Инициализация таблицы с оборудованием для листа [{}] файла [{}]", sheet, path_xl);
      add_missing_columns(table);
      SheetRows held{path_xl, sheet, {}};
      held.rows.reserve(table.row_count());
      // The zero-based position goes with the path and sheet, which tells apart rows with equal
      // contents.
      for (std::size_t r = 0; r < table.row_count(); ++r)
        held.rows.push_back(EquipmentRow::from_series(table.row(r), {path_xl, sheet, static_cast<std::int64_t>(r)}));
      // The same sheet of the same workbook read again takes its earlier place.
      auto same = std::find_if(sheets_.begin(), sheets_.end(),
                               [&](const SheetRows& s) { return s.path_xl == path_xl && s.sheet == sheet; });
      if (same != sheets_.end())
        *same = std::move(held);
      else
        sheets_.push_back(std::move(held));
    }
  }
}

std::vector<EquipmentRow> TKZEquipment::all_rows() const {
  std::vector<EquipmentRow> out;
  for (const SheetRows& sheet : sheets_) out.insert(out.end(), sheet.rows.begin(), sheet.rows.end());
  return out;
}

std::vector<TKZEquipment::KindGroup> TKZEquipment::gen_date_sorted_by_kind(bool breakers_only) const {
  std::vector<EquipmentRow> rows = all_rows();
  if (breakers_only) {
    std::erase_if(rows, [](const EquipmentRow& row) { return !row.is_breaker(); });
    // Without breakers there is no group at all, whereas an unfiltered, unsplit call gives one
    // group even when it has no rows.
    if (rows.empty()) return {};
  }
  if (!split_by_kind_)
    return {KindGroup{std::string(enum_value(NameTypeEquipment::ALL_EQUIPMENT).title), std::move(rows)}};
  std::vector<KindGroup> groups;
  // Kinds are compared as exact text, so two spellings of a kind form two groups, placed in the
  // order first met.
  for (EquipmentRow& row : rows) {
    auto group = std::find_if(groups.begin(), groups.end(), [&](const KindGroup& g) { return g.first == row.kind; });
    if (group == groups.end()) group = groups.insert(groups.end(), KindGroup{row.kind, {}});
    group->second.push_back(std::move(row));
  }
  // Stable, so kinds of equal priority, such as two unknown ones at 5, keep the order in which
  // they were first met.
  std::stable_sort(groups.begin(), groups.end(), [](const KindGroup& a, const KindGroup& b) {
    return get_sort_priority(a.first) < get_sort_priority(b.first);
  });
  return groups;
}

// The first matching fragment decides, so the order of the tests matters: "ТРАНСФОРМАТОР" also
// contains "ТОР", and gets 2 rather than 4 only because "ТРАНС" is tested earlier.
int TKZEquipment::get_sort_priority(const std::string& kind) {
  const std::string upper = text::to_upper(kind);
  const auto has = [&](std::string_view part) { return upper.find(part) != std::string::npos; };
  if (has("ВЫКЛ")) return 0;
  if (has("РАЗ")) return 1;
  if (has("ТТ") || has("ТРАНС")) return 2;
  if (has("ВЧ") || has("ВЫСОК")) return 3;
  if (has("РЕАКТОР") || has("ТОР")) return 4;
  return 5;
}

std::set<std::int64_t> TKZEquipment::get_all_node_numbers(const std::string& path_xl, const std::string& sheets) {
  std::set<std::int64_t> out;
  const ColumnKey ny_key{std::string(enum_value(TableEquipment::NY))};
  const ColumnKey place_key{std::string(enum_value(TableEquipment::PLACE))};
  for (const auto& [sheet, table] : EquipmentDataLoader::load_for_calc(path_xl, sheets)) {
    const std::size_t ny_column = table.position(ny_key);
    // The place column is optional here; a sheet without it still gives its ny numbers.
    const auto place_column = table.find(place_key);
    for (std::size_t r = 0; r < table.row_count(); ++r) {
      out.insert(as_int(table.at(r, ny_column)));
      if (place_column) out.merge(Place::from_raw(table.at(r, *place_column)).node_numbers());
    }
  }
  // Zero means no node is set; one erase covers zeros from both the ny column and the places.
  out.erase(0);
  return out;
}

}  // namespace velto::tkz
