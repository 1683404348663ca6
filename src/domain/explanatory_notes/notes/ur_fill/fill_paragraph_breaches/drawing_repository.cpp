/*
 * Loads the figure numbers by situation code once and serves them from an optional. A read that
 * fails or finds nothing is kept too, as an empty map, until clear_cache().
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/drawing_repository.h"

#include "core/log/log.h"
#include "infrastructure/table_DB/action_tables.h"

namespace velto::notes {
namespace {

auto drawing_repository_logger() {
  return log::get("velto.domain.explanatory_notes.notes.ur_fill.fill_paragraph_breaches.drawing_repository");
}

}  // namespace

DrawingCache read_drawing_numbers() {
  DrawingCache cache;
  try {
    if (!TableNumDrawingsDB::availability()) return cache;
    DataTable numbers = TableNumDrawingsDB::get_df();
    const ColumnKey number_column{std::string(KeyTableNumDrawingsDB::num_drawing)};
    if (!numbers.contains(number_column)) return cache;
    // The position of the code column is looked up only after this call, and both positions are
    // fixed before the row loop.
    TableNumDrawingsDB::add_column_key_with_code_rm(numbers);
    const std::size_t code_at = numbers.position(ColumnKey(std::string(kColumnCodeSRS)));
    const std::size_t number_at = numbers.position(number_column);
    for (std::size_t row = 0; row < numbers.row_count(); ++row) {
      const Value number = numbers.at(row, number_at);
      if (is_empty(number)) continue;
      const std::string text = as_text(number);
      if (text.empty()) continue;
      cache[as_text(numbers.at(row, code_at))] = text;
    }
  } catch (const std::exception& exc) {
    VLOG_DEBUG(drawing_repository_logger(), "Номера рисунков не прочитаны: {}", exc.what());
    // Drops the rows read before the exception, so a half-read map is never returned.
    cache.clear();
  }
  return cache;
}

const DrawingCache& DrawingRepository::get_drawing_cache() {
  if (!cache_) cache_ = read_drawing_numbers();
  // The reference holds only until clear_cache() destroys the map.
  return *cache_;
}

}  // namespace velto::notes
