/*
 * Builds a one-column table of situation codes and hands it to a drawing maker, either the one
 * passed in or the one installed for the process. With no codes or no maker it returns without a
 * request. Exceptions from the maker are logged at debug level and go no further, so the caller
 * has to look up afterwards which drawings exist.
 */
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/request_situation_drawings.h"

#include <exception>

#include "core/log/log.h"
#include "infrastructure/table_DB/table_db.h"
#include "vocabulary/constants/drawing_source.h"

namespace velto::notes {
namespace {

auto request_situation_drawings_logger() {
  return log::get("velto.domain.explanatory_notes.notes.ur_fill.fill_paragraph_breaches.request_situation_drawings");
}

}  // namespace

void request_situation_drawings(const std::set<std::string>& codes, const Node& data_panel_drawings,
                                const std::vector<std::string>& additional_files,
                                const EnsureSituationDrawings& ensure) {
  if (codes.empty()) return;
  // An explicit `ensure` takes precedence over the installed maker; the local copy stays callable
  // even if another is installed meanwhile.
  const EnsureSituationDrawings maker = ensure ? ensure : installed_situation_drawings();
  if (!maker) {
    VLOG_DEBUG(request_situation_drawings_logger(), "Создание рисунков для пояснительной записки недоступно");
    return;
  }
  Rows rows;
  rows.reserve(codes.size());
  // One row per code; the set has already removed duplicates and fixed the order.
  for (const std::string& code : codes) rows.push_back({Value(code)});
  const SituationDrawingsRequest request{DataTable::from_rows({ColumnKey(std::string(kColumnCodeSRS))}, rows),
                                         data_panel_drawings, additional_files, false,
                                         std::string(enum_value(DrawingSource::NOTE))};
  try {
    maker(request);
  } catch (const std::exception& exc) {
    // The note cites whatever numbers exist; a figure that could not be made shows "_".
    VLOG_DEBUG(request_situation_drawings_logger(), "Рисунки для пояснительной записки не созданы: {}",
               exc.what());
  } catch (...) {
    // Catches what does not derive from std::exception, so there is no text to log.
    VLOG_DEBUG(request_situation_drawings_logger(), "Рисунки для пояснительной записки не созданы");
  }
}

}  // namespace velto::notes
