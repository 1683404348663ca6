/*
 * Turns calculated situations into drawing files and table rows. for_control builds a context from
 * the situation's info, lets save_service_ choose the path, then checks the disk before copying
 * the model and drawing its graphics. Files are written at once, while the rows wait in
 * df_drawing_ until save_result_process stores them in one write, so that call belongs after the
 * model's last situation. The graphics check and the space warning keep their state in the object,
 * which limits each of them to one final message.
 */
#include "application/options/calc/drawings_child.h"

#include <cmath>

#include "application/notes/note_panel_fields.h"

#include "core/error/error.h"
#include "core/fs/free_space.h"
#include "core/fs/yaml_switch.h"
#include "core/log/log.h"
#include "core/text/case.h"
#include "core/text/path_text.h"
#include "domain/drawings/drawings.h"
#include "infrastructure/rastr/rastr_model_gost.h"
#include "infrastructure/table_DB/action_tables.h"
#include "infrastructure/table_DB/calc_messages_collector.h"
#include "vocabulary/constants/panels/keys_calc.h"

namespace velto {
namespace {

const auto& drawings_child_logger() {
  static const auto log = velto::log::get("velto.application.options.drawings");
  return log;
}

// Fractions are cut, so 2.7 gives 2. The 1e15 bound keeps the cast inside the 64-bit range and
// also turns away NaN and infinities, which fail the comparison; these, like text and empty
// values, give 0.
std::int64_t count_of(const Value& value) {
  if (is_int(value)) return std::get<std::int64_t>(value);
  if (is_double(value) && std::fabs(std::get<double>(value)) < 1e15) return static_cast<std::int64_t>(std::get<double>(value));
  return 0;
}

// An empty path or a file whose size can't be read counts as 0, so the estimate may come out low
// but does not throw.
std::uintmax_t size_or_zero(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = path.empty() ? 0 : std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

}  // namespace

// The model is asked on the first call only; later calls answer from graphics_refusal_ whatever
// model they are given, which is why the warning isn't repeated.
bool DrawingsChildProcess::graphics_refused(rastr::RastrModelGOST& rm) {
  if (!graphics_checked_) {
    graphics_checked_ = true;
    graphics_refusal_ = rm.graphics_too_large();
    if (graphics_refusal_) {
      *graphics_refusal_ = "Рисунки режимов не сохраняются: " + *graphics_refusal_;
      VLOG_WARN(drawings_child_logger(), "{}", *graphics_refusal_);
      CalcMessagesCollector::add(CATEGORY_WARNING, rm.to_string(), *graphics_refusal_);
    }
  }
  return graphics_refusal_.has_value();
}

// An estimate made before anything is written. For example, 1,000 node rows and 1,500 branch rows
// add 2,500 * 2048 = 5,120,000 bytes for the picture. For a side file without a source path, the
// extension loses its first character and is lower-cased to find the loaded file, so it must not
// be empty.
std::uintmax_t DrawingsChildProcess::situation_bytes(const rastr::RastrModelGOST& rm, bool copy, bool picture) {
  std::uintmax_t bytes = 0;
  if (copy) {
    bytes += size_or_zero(rm.nm().path_file);
    // A side file registered by hand is as large as the file of its kind the model loaded.
    for (const auto& [extension, source] : rm.fl.additional_uploaded_files)
      bytes += size_or_zero(source.empty() ? rm.fl.loaded_file(text::ascii_lower(extension.substr(1))) : source);
  }
  if (picture) bytes += kPictureBytesPerGraphicsRow * (rm.graphics_rows("graph_node") + rm.graphics_rows("graph_vetv"));
  return bytes;
}

DrawingsChildProcess::DrawingsChildProcess(ChildProcessOptionKwargs kwargs)
    : NamedOption(std::move(kwargs)), save_service_(data_panel() ? data_panel()->values() : yaml::Node::mapping()) {}

void DrawingsChildProcess::for_control(rastr::RastrModelGOST& rm, const ChildProcessControlContext& ctx) {
  if (!ctx.KEY_RM_RGM.value_or(false)) {
    VLOG_DEBUG(drawings_child_logger(), "Режим не сошелся, рисунок не сохраняется");
    return;
  }
  // The situation's name is required and a missing key throws, though an empty value passes as
  // empty text. The count of switched-off elements is optional and falls back to 0.
  const auto name = ctx.combinations_info.find("Наименование СРС");
  if (name == ctx.combinations_info.end()) throw KeyError("Наименование СРС");
  const auto count = ctx.combinations_info.find("Кол. откл. эл.");
  const drawings::DrawingContext context{count == ctx.combinations_info.end() ? 0 : count_of(count->second),
                                         ctx.KEY_BREACH, is_empty(name->second) ? std::string() : as_text(name->second)};
  const DataPanel& panel = *data_panel();
  const yaml::Node save_dxf = panel.get(enum_name(KeyPanelDrawings::SAVE_DXF), panel.get("save_dxf", true));
  const bool save_picture = yaml::switch_on(&save_dxf);
  // should_save comes first so that the graphics are checked, and the warning given, only for a
  // situation that would be kept. The return precedes process_combination, so a refused situation
  // adds no row. With pictures switched off the size of the graphics does not matter.
  if (save_picture && save_service_.should_save(rm, context) && graphics_refused(rm)) return;
  const auto path = save_service_.process_combination(rm, context, df_drawing_);
  if (!path) return;
  const bool save_copy = yaml::switch_on(&panel[enum_name(KeyPanelDrawings::SAVE_RG2)]);
  // On a disk without room for the situation's files the situation keeps its record without them
  // (the document of figures leaves it out with a warning).
  if (const auto lack = fs::lack_of_space(path->parent_path(), situation_bytes(rm, save_copy, save_picture),
                                          "рисунка " + text::path_text(path->filename()))) {
    VLOG_WARN(drawings_child_logger(), "{}", *lack);
    if (!space_reported_) CalcMessagesCollector::add(CATEGORY_WARNING, rm.to_string(), *lack);
    space_reported_ = true;
    return;
  }
  if (save_copy) {
    VLOG_INFO(drawings_child_logger(), "Сохранение файла для рисунков: {}", text::path_text(*path));
    if (check_new_file(*path)) rm.fl.save_all(*path);
  }
  if (save_picture) {
    // Only the last extension is removed, so "a.b.rg2" gives "a.b"; the work is done on a copy
    // because path names the model file.
    auto base = *path;
    base.replace_extension();
    drawings::Drawings::_save_in_pic(rm, base, panel_text(panel.get(enum_name(KeyPanelDrawings::DXF_PARAMETERS))), 1.0,
                                     this);
  }
}

void DrawingsChildProcess::save_result_process(rastr::RastrModelGOST&) {
  if (df_drawing_.empty()) {
    VLOG_DEBUG(drawings_child_logger(), "Нет записей о рисунках для сохранения");
    return;
  }
  const KeyTableDrawingsCombDB key{};
  std::vector<ColumnKey> columns;
  for (std::string_view title : KeyTableDrawingsCombDB::class_values()) columns.push_back(column_key(title));
  Rows rows;
  // Values follow the order of columns, matched by title. The last branch takes whatever title is
  // left, so a column added to KeyTableDrawingsCombDB needs its own branch here or it would
  // silently receive the source.
  for (const drawings::DrawingRow& row : df_drawing_) {
    Row values;
    for (const ColumnKey& column : columns) {
      const std::string& title = column.name();
      if (title == KeyAction::action_id) values.emplace_back(row.action_id);
      else if (title == KeyComb::comb_id) values.emplace_back(row.comb_id);
      else if (title == KeyModel::rm_id) values.emplace_back(row.rm_id);
      else if (title == key.file) values.emplace_back(row.file);
      else if (title == key.name_drawing) values.emplace_back(row.name_drawing);
      else values.emplace_back(row.source);
    }
    rows.push_back(std::move(values));
  }
  DrawingsCombDB::add_df(DataTable::from_rows(columns, rows));
  VLOG_INFO(drawings_child_logger(), "Сохранено {} записей о рисунках в БД", df_drawing_.size());
  // Cleared only after the write and the log line that reports the size; a second call then finds
  // nothing and can't store the same rows twice.
  df_drawing_.clear();
}

}  // namespace velto
