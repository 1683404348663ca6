/*
 * Builds the Excel list of drawings from the database tables. Rows whose key has a stored number
 * keep that number, the rest are numbered from one past the largest stored number, and the two
 * groups are then merged, sorted and exported. The map from stored_numbers drives both the split
 * and the choice of the start number. New numbers go to the database before the workbook is
 * written, so an export that throws comes after that step.
 */
#include "domain/drawings/drawings_list_service.h"

#include <algorithm>

#include "core/error/error_text.h"
#include "core/log/log.h"
#include "domain/drawings/drawings.h"
#include "domain/drawings/drawings_export_service.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::drawings {
namespace {

const auto& drawings_list_service_logger() {
  static const auto log = log::get("velto.domain.drawings.list_service");
  return log;
}

// The number from its running number on: its last two dot-separated components, or all of it.
std::string tail_of_number(const std::string& number) {
  // "Б.1.7.2" gives "7.2", the running number and the action step. With a single dot, as in "7.2",
  // the whole text comes back. The check for a dot at position 0 keeps `last - 1` from wrapping
  // round to a search of the whole string.
  const std::size_t last = number.rfind('.');
  if (last == std::string::npos || last == 0) return number;
  const std::size_t before = number.rfind('.', last - 1);
  return before == std::string::npos ? number : number.substr(before + 1);
}

std::int64_t sort_key(const DrawingRow& row) {
  // Running number 7 with step 2 gives 7002, so rows order by running number first and by step
  // within it, as long as steps stay below 1000. A row without a running number gets 0.
  const auto running = running_number(row.num_drawing);
  if (!running) return 0;
  return *running * 1000 + action_step(row.num_drawing).value_or(0);
}

}  // namespace

std::map<DrawingKey, std::string> DrawingsListService::stored_numbers() {
  std::map<DrawingKey, std::string> numbers;
  try {
    if (!TableNumDrawingsDB::availability()) return numbers;
    const DataTable stored = TableNumDrawingsDB::get_df();
    const auto rm = stored.find(column_key(KeyModel::rm_id));
    const auto comb = stored.find(column_key(KeyComb::comb_id));
    const auto action = stored.find(column_key(KeyAction::action_id));
    const auto number = stored.find(column_key(KeyTableNumDrawingsDB{}.num_drawing));
    // A table lacking one of the four columns counts as holding no numbers.
    if (!rm || !comb || !action || !number) return numbers;
    for (const RowView row : stored) {
      const Value value = row[*number];
      if (is_empty(value) || as_text(value).empty()) continue;
      // When a key occurs in several rows, the last one read wins.
      numbers[{as_int(row[*rm]), as_int(row[*comb]), as_int(row[*action])}] = as_text(value);
    }
  } catch (const std::exception&) {
    // Drops what was read before the failure, so the caller sees the full set or nothing, not a
    // part of it.
    numbers.clear();
  }
  return numbers;
}

void DrawingsListService::create_or_update_list(const std::optional<std::string>& pattern, const yaml::Node* panel_values,
                                                const std::optional<std::filesystem::path>& folder, bool add_macro,
                                                const std::optional<DrawingKeys>& drawing_keys) {
  try {
    if (!DrawingsCombDB::availability()) {
      VLOG_DEBUG(drawings_list_service_logger(), "Таблица рисунков в БД отсутствует, Excel не создан");
      return;
    }
    if (!ModelsDB::availability()) {
      VLOG_DEBUG(drawings_list_service_logger(), "Таблица моделей в БД отсутствует, Excel не создан");
      return;
    }
    DrawingFrame frame = Drawings::prepare_drawings_dataframe(ModelsDB::get_df());
    // Filtering comes before the split, so drawings outside the keys are neither listed nor
    // numbered. Their stored numbers still count in the search for the largest one below.
    if (drawing_keys) frame = filter_by_keys(frame, *drawing_keys);
    if (frame.empty()) {
      VLOG_DEBUG(drawings_list_service_logger(), "Нет данных о рисунках в БД, Excel не создан");
      return;
    }
    const auto numbers = stored_numbers();
    DrawingFrame numbered, fresh;
    for (DrawingRow& row : frame) {
      if (const auto found = numbers.find(row.key()); found != numbers.end()) {
        row.num_drawing = found->second;
        numbered.push_back(std::move(row));
      } else {
        fresh.push_back(std::move(row));
      }
    }
    // Without a pattern the numbered rows keep the caption they came with.
    if (pattern && !numbered.empty()) {
      DrawingsNameCalc names{*pattern};
      const NamingData data = DrawingsExportService::_load_breach_manager_and_comb_series(numbered);
      // The caption is put together here because get_name_drawing would draw a new running number.
      // The label comes from the pattern and the tail from the stored number: base "Рисунок Б.1."
      // and "Б.1.7.2" give "Рисунок Б.1.7.2 - ".
      for (DrawingRow& row : numbered)
        row.name_drawing = names.num_drawing_base + tail_of_number(row.num_drawing) + " - " + names.get_srs(row.code_srs()) +
                           names.get_description(DrawingsExportService::describe(row, data));
    }
    if (!fresh.empty()) {
      DrawingsNameCalc names{pattern.value_or(std::string(DEFAULT_PATTERN))};
      try {
        // Stored running numbers 3, 12 and 7 make the new drawings start at 13. With none stored,
        // or after an error here, the start number of the pattern stays in force.
        std::optional<std::int64_t> largest;
        for (const auto& [key, number] : numbers)
          if (const auto running = running_number(number)) largest = std::max(largest.value_or(*running), *running);
        if (largest) names.set_start_number(*largest + 1);
      } catch (const std::exception& error) {
        VLOG_DEBUG(drawings_list_service_logger(), "Не удалось определить стартовый номер для новых рисунков: {}", error.what());
      }
      fresh = DrawingsExportService::generate_drawing_names(fresh, names);
    }
    DrawingFrame all = numbered;
    all.insert(all.end(), fresh.begin(), fresh.end());
    // Equal keys keep their order, which leaves numbered rows ahead of new ones. When no row has a
    // running number the order is left as it is.
    if (std::any_of(all.begin(), all.end(), [](const DrawingRow& row) { return running_number(row.num_drawing); }))
      std::stable_sort(all.begin(), all.end(),
                       [](const DrawingRow& a, const DrawingRow& b) { return sort_key(a) < sort_key(b); });
    // Only the new rows are saved; `all` holds copies, so `fresh` is still complete here.
    if (!fresh.empty()) DrawingsExportService::save_drawing_numbers_to_db(fresh);

    const std::string range = range_text(all);
    const auto pictures = folder ? *folder : Drawings::drawings_folder();
    Drawings::export_drawings_to_excel(all, pictures, range, Drawings::get_page_codes(panel_values), add_macro);
    VLOG_INFO(drawings_list_service_logger(), "Создан Excel с перечнем рисунков: Перечень рисунков {}.xlsx", range);
  } catch (const std::exception& error) {
    VLOG_ERROR(drawings_list_service_logger(), "Ошибка формирования Excel с перечнем рисунков: {}\n{}", error.what(), format_traceback(error));
    throw;
  }
}

}  // namespace velto::drawings
