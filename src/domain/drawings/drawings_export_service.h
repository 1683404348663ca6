#pragma once
// Drawing rows turned into numbered captions, their numbers stored in "Numbers_drawings", and the
// drawings a step added found again. Class operations only; nothing is kept between calls.
//
//   auto [frame, range] = DrawingsExportService::process_drawings(models, pattern, calc_drawing_ids);

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"
#include "domain/drawings/drawing_rows.h"
#include "domain/drawings/drawings_name.h"
#include "domain/with_disable/breach_in_rm/manager_all_breath_meta.h"
#include "vocabulary/constants/drawing_source.h"

namespace velto::drawings {

inline constexpr std::string_view kSourceCalc = enum_value(DrawingSource::CALC);

// What captions are built from besides the rows: the stored violations of the rows' models (none
// when nothing is stored or it cannot be read) and each combination's type and name.
struct NamingData {
  std::optional<breach_in_rm::ManagerAllBreathMeta> store;
  std::map<std::pair<std::int64_t, std::int64_t>, std::pair<std::string, std::string>> combinations;
};

class DrawingsExportService {
 public:
  DrawingsExportService() = delete;

  // ValueError "pattern_name должен быть непустой строкой, получен: {pattern}" for an empty one.
  static void validate_pattern_name(std::string_view pattern);

  static NamingData _load_breach_manager_and_comb_series(const DrawingFrame& frame);
  // The body of a row's caption: regime name, SRS name and violation description with the store,
  // else regime name and the stored description.
  static std::string describe(const DrawingRow& row, const NamingData& data);

  // A copy with full captions in name_drawing and their column numbers in num_drawing; `names`
  // keeps counting across the rows.
  static DrawingFrame generate_drawing_names(const DrawingFrame& frame, DrawingsNameCalc& names);
  // Merges the rows' numbers into "Numbers_drawings": a key numbered again loses its old row.
  static void save_drawing_numbers_to_db(const DrawingFrame& frame);
  static DrawingFrame _filter_by_ids(const DrawingFrame& frame, const DrawingKeys& keys) {
    return filter_by_keys(frame, keys);
  }

  // The drawings (of the keys when given) named from the pattern's start, `source` written into
  // every row and their numbers stored. The pattern's own ValueError when it breaks the grammar.
  static DrawingFrame build_complete_drawings_dataframe(const DataTable& models, std::string_view pattern,
                                                        const std::optional<DrawingKeys>& keys = std::nullopt,
                                                        std::string_view source = kSourceCalc);
  // The same with the range text of the numbers (empty for no rows).
  static std::pair<DrawingFrame, std::string> process_drawings(const DataTable& models, std::string_view pattern,
                                                               const std::optional<DrawingKeys>& keys = std::nullopt);

  static DrawingKeys get_existing_drawing_ids();
  // The rows whose key is not in the set (all rows for an empty set).
  static DrawingFrame get_new_drawings(const DrawingKeys& keys);

  // "Рисунок Б.2.[1] - …" becomes "[Рисунок Б.2.][1] - …"; other patterns stay as they are.
  static std::string _normalize_drawing_pattern(std::string_view pattern);

  // Numbers new drawings with their own pattern from its start, stores the numbers, and writes
  // "Рисунки {range}.docx" and "Перечень рисунков {range}.xlsx" with its macro into the run folder.
  static void create_separate_drawings_docx(const DrawingFrame& new_drawings, std::string_view pattern,
                                            const yaml::Node& drawing_panel_values,
                                            const std::optional<std::string>& source = std::nullopt);
};

}  // namespace velto::drawings
