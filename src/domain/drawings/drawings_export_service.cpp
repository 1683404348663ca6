/*
 * Numbers drawings, builds their captions and stores the numbers, and for drawings added later
 * also writes a separate document and list. Rows come from the drawings table joined with the
 * models, pass an optional key filter, get caption and number in generate_drawing_names, and go to
 * save_drawing_numbers_to_db. One DrawingsNameCalc advances through a frame, so row order decides
 * the numbering, and the range text can be taken only after that step. Keys taken by
 * get_existing_drawing_ids can be handed to get_new_drawings later to find the rows added in
 * between. Results persist in the work database, not in the class.
 */
#include "domain/drawings/drawings_export_service.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/strings.h"
#include "domain/drawings/drawings.h"
#include "domain/with_disable/breach_in_rm/breach_description_for_drawing.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/combination_tables.h"
#include "infrastructure/table_DB/model_tables.h"

namespace velto::drawings {
namespace {

const auto& drawings_export_service_logger() {
  static const auto log = log::get("velto.domain.drawings.export");
  return log;
}

// Trims only the ends of the joined text, so an empty model name leaves no leading space in the
// caption.
std::string join_trimmed(std::initializer_list<std::string_view> pieces) {
  return std::string(text::strip(text::join(pieces, " ")));
}

}  // namespace

// Checks for emptiness only: a pattern of spaces passes here, and the grammar is left to
// DrawingsNameCalc.
void DrawingsExportService::validate_pattern_name(std::string_view pattern) {
  if (pattern.empty())
    throw ValueError("pattern_name должен быть непустой строкой, получен: " + std::string(pattern));
}

// Collects two independent inputs for describe. Either may be missing, which shortens or
// simplifies the captions but does not stop the numbering.
NamingData DrawingsExportService::_load_breach_manager_and_comb_series(const DrawingFrame& frame) {
  NamingData data;
  if (CombinationsDB::availability()) {
    const KeyTableCombinationsDB key{};
    const DataTable combinations = CombinationsDB::get_df();
    // The two id columns are required and used directly as indexes, whereas type and name are
    // looked up as optional: without those columns their texts are simply empty.
    const std::size_t rm = combinations.position(column_key(KeyModel::rm_id));
    const std::size_t comb = combinations.position(column_key(KeyComb::comb_id));
    const auto type = combinations.find(column_key(key.type_srs));
    const auto name = combinations.find(column_key(key.name_srs));
    // emplace does not overwrite, so if a (rm_id, comb_id) pair occurs twice the first row
    // supplies the type and name.
    for (const RowView row : combinations)
      data.combinations.emplace(std::pair{as_int(row[rm]), as_int(row[comb])},
                                std::pair{type ? as_text(row[*type]) : std::string(),
                                          name ? as_text(row[*name]) : std::string()});
  }
  // The set removes repeats, so a model with many drawings is asked for once.
  std::set<std::int64_t> rm_ids;
  for (const DrawingRow& row : frame) rm_ids.insert(row.rm_id);
  // Violations only enrich the captions, so a failure to load them is logged at debug level and
  // leaves data.store empty. describe then falls back to the stored description.
  try {
    breach_in_rm::ManagerAllBreathMeta store;
    store.load_from_db(std::nullopt, rm_ids);
    // The store's own boolean test decides here: one that converts to false is discarded, so
    // describe treats it like a store that failed to load.
    if (store) data.store = std::move(store);
  } catch (const std::exception& error) {
    VLOG_DEBUG(drawings_export_service_logger(), "Нарушения для подписей рисунков не загружены: {}", error.what());
  }
  return data;
}

// With a store, the built violation description takes the place of the stored name_drawing.
// Without one, the combination's type and name go unused and the stored description is kept.
std::string DrawingsExportService::describe(const DrawingRow& row, const NamingData& data) {
  std::string type, name_srs;
  // A combination that is not in the map leaves both strings empty, and the caption is built
  // without them.
  if (const auto found = data.combinations.find({row.rm_id, row.comb_id}); found != data.combinations.end())
    std::tie(type, name_srs) = found->second;
  if (!data.store) return join_trimmed({row.name_model, row.name_drawing});
  // A type that is blank after trimming is passed on as nullopt, so the builder sees "no type" and
  // not an empty string.
  const std::string trimmed_type(text::strip(type));
  const std::string description =
      build_breach_description_for_drawing(*data.store, row.rm_id, row.comb_id, row.action_id,
                                           trimmed_type.empty() ? std::nullopt : std::optional(trimmed_type));
  return join_trimmed({row.name_model, name_srs, description});
}

// Works on a copy and loads the naming data once for the whole frame. The input rows must still
// hold the stored description in name_drawing, because describe may read it before the full
// caption overwrites it.
DrawingFrame DrawingsExportService::generate_drawing_names(const DrawingFrame& frame, DrawingsNameCalc& names) {
  const NamingData data = _load_breach_manager_and_comb_series(frame);
  DrawingFrame out = frame;
  for (DrawingRow& row : out) {
    row.name_drawing = names.get_name_drawing(row.action_id, row.code_srs(), describe(row, data));
    // This call takes no row and relies on the state `names` has after get_name_drawing, so it
    // must follow that call for the same row.
    row.num_drawing = names.get_num_drawing_for_column();
  }
  return out;
}

// Rebuilds the whole table: stored rows whose key is not in the frame come first, then the frame's
// rows. With stored keys (1,1,1) and (1,1,2) and a frame holding (1,1,2), the first stored row is
// kept and the second is replaced by the new one.
void DrawingsExportService::save_drawing_numbers_to_db(const DrawingFrame& frame) {
  const KeyTableNumDrawingsDB key{};
  // This order is relied on below: id(0) to id(2) index into it, and the new rows list their
  // values in the same sequence. Change them together.
  const std::vector<std::string_view> titles = {KeyAction::action_id, KeyComb::comb_id, KeyModel::rm_id,
                                                key.code_model,       key.num_drawing,  key.source};
  std::vector<ColumnKey> columns;
  for (std::string_view title : titles) columns.push_back(column_key(title));
  const DrawingKeys renumbered = keys_of(frame);
  Rows rows;
  if (TableNumDrawingsDB::availability()) {
    const DataTable stored = TableNumDrawingsDB::get_df();
    // Positions of the wanted columns in the stored table; one that the table lacks stays nullopt.
    std::vector<std::optional<std::size_t>> at;
    for (const ColumnKey& column : columns) at.push_back(stored.find(column));
    for (const RowView row : stored) {
      // A missing column or an empty cell counts as id 0, so as_int is not called on an empty
      // value.
      const auto id = [&](std::size_t i) { return at[i] && !is_empty(row[*at[i]]) ? as_int(row[*at[i]]) : 0; };
      // The indexes run backwards because the titles start with action_id, while DrawingKey is
      // ordered (rm_id, comb_id, action_id).
      if (renumbered.count({id(2), id(1), id(0)})) continue;
      Row values;
      // Kept rows are reduced to the columns listed above. A column absent from the stored table
      // becomes an empty value, so the row width still matches.
      for (const auto& position : at) values.push_back(position ? row[*position] : Value{});
      rows.push_back(std::move(values));
    }
  }
  for (const DrawingRow& row : frame)
    rows.push_back({Value{row.action_id}, Value{row.comb_id}, Value{row.rm_id}, Value{row.code_model},
                    Value{row.num_drawing}, Value{row.source}});
  TableNumDrawingsDB::save_df(DataTable::from_rows(columns, rows));
}

// The pattern is checked and parsed before any table is read, so a bad one fails with the stored
// numbers untouched.
DrawingFrame DrawingsExportService::build_complete_drawings_dataframe(const DataTable& models, std::string_view pattern,
                                                                      const std::optional<DrawingKeys>& keys,
                                                                      std::string_view source) {
  validate_pattern_name(pattern);
  DrawingsNameCalc names{std::string(pattern)};
  DrawingFrame frame =
      drawing_frame(DrawingsCombDB::availability() ? DrawingsCombDB::get_df() : DataTable(), models);
  // Only nullopt skips the filter. An empty set is still applied as a filter, unlike in
  // get_new_drawings, where an empty set returns all rows.
  if (keys) frame = filter_by_keys(frame, *keys);
  // Leaves before the save, so "Numbers_drawings" is not rewritten when there is nothing to
  // number.
  if (frame.empty()) return frame;
  frame = generate_drawing_names(frame, names);
  // Must come before the save, which writes row.source along with the number.
  for (DrawingRow& row : frame) row.source = std::string(source);
  save_drawing_numbers_to_db(frame);
  return frame;
}

std::pair<DrawingFrame, std::string> DrawingsExportService::process_drawings(const DataTable& models,
                                                                             std::string_view pattern,
                                                                             const std::optional<DrawingKeys>& keys) {
  DrawingFrame frame = build_complete_drawings_dataframe(models, pattern, keys);
  // Taken before the frame is moved into the result.
  std::string range = range_text(frame);
  return {std::move(frame), std::move(range)};
}

// Only the keys matter here, so the rows are joined with an empty models table.
DrawingKeys DrawingsExportService::get_existing_drawing_ids() {
  if (!DrawingsCombDB::availability()) return {};
  return keys_of(drawing_frame(DrawingsCombDB::get_df(), DataTable()));
}

// The returned rows have no model name or code. create_separate_drawings_docx uses just their keys
// and reads the rows again with the models.
DrawingFrame DrawingsExportService::get_new_drawings(const DrawingKeys& keys) {
  if (!DrawingsCombDB::availability()) return {};
  DrawingFrame frame = drawing_frame(DrawingsCombDB::get_df(), DataTable());
  if (keys.empty()) return frame;
  std::erase_if(frame, [&](const DrawingRow& row) { return keys.count(row.key()) > 0; });
  return frame;
}

// Only bracket groups before the first " - " are counted. "A[1] - [2]" has one and becomes "[A][1]
// - [2]", while "A[1][2] - x" has two and is returned as it is, as is a pattern without the
// separator.
std::string DrawingsExportService::_normalize_drawing_pattern(std::string_view pattern) {
  const std::size_t at = pattern.find(" - ");
  if (at == std::string_view::npos) return std::string(pattern);
  const std::string_view numbered = pattern.substr(0, at);
  std::size_t groups = 0;
  for (std::size_t open = numbered.find('['); open != std::string_view::npos; open = numbered.find('[', open)) {
    const std::size_t close = numbered.find(']', open + 1);
    if (close == std::string_view::npos) break;
    ++groups;
    // The search resumes after the closing bracket, so a "[" inside a group is not counted again.
    // An unclosed "[" ends the count.
    open = close + 1;
  }
  if (groups != 1) return std::string(pattern);
  const std::size_t first = numbered.find('[');
  return "[" + std::string(numbered.substr(0, first)) + "]" + std::string(pattern.substr(first));
}

void DrawingsExportService::create_separate_drawings_docx(const DrawingFrame& new_drawings, std::string_view pattern,
                                                          const yaml::Node& drawing_panel_values,
                                                          const std::optional<std::string>& source) {
  if (new_drawings.empty()) return;
  if (!ModelsDB::availability()) {
    VLOG_WARN(drawings_export_service_logger(), "ModelsDB пуста — невозможно создать отдельный docx рисунков");
    return;
  }
  // The new rows carry no model columns yet: join them the way the drawing frame does.
  const DataTable models = ModelsDB::get_df();
  const DrawingFrame all = drawing_frame(DrawingsCombDB::get_df(), models);
  DrawingFrame frame = filter_by_keys(all, keys_of(new_drawings));
  // A fresh calculator starts from the beginning of this pattern and does not continue the
  // numbering of an earlier frame.
  DrawingsNameCalc names{_normalize_drawing_pattern(pattern)};
  frame = generate_drawing_names(frame, names);
  // Without a given source the rows keep the one read from the drawings table.
  if (source)
    for (DrawingRow& row : frame) row.source = *source;
  save_drawing_numbers_to_db(frame);

  const std::string range = range_text(frame);
  const PageCodes page = Drawings::get_page_codes(&drawing_panel_values);
  const auto folder = Drawings::drawings_folder();
  // The returned appendix is dropped because only the document file is wanted. When no converter
  // is found the call returns normally, so the list below is still produced.
  Drawings::convert_drawings_to_docx(Drawings::document_rows(frame, folder), "Рисунки " + range, page,
                                     &drawing_panel_values);
  VLOG_INFO(drawings_export_service_logger(), "Создан отдельный docx: Рисунки {}.docx ({} рис.)", range, frame.size());
  Drawings::export_drawings_to_excel(frame, folder, range, page, true);
  VLOG_INFO(drawings_export_service_logger(), "Создан перечень рисунков: Перечень рисунков {}.xlsx", range);
}

}  // namespace velto::drawings
