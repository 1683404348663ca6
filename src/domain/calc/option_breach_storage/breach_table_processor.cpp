/*
 * Builds the workbook of pivot tables for one kind of violation. The rows are first joined with
 * further columns by situation, then split by situation type, and each group becomes one pivot
 * with its own numbered record in the appendix. Static pivots collect in a workbook held in
 * memory, while native ones are created in the file, so the two have to be kept in step through
 * flush. At the end the sheets that are not pivots are hidden, and a failure to do so does not
 * stop the result.
 */
#include "domain/calc/option_breach_storage/breach_table_processor.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/data/frame_types.h"
#include "core/enum/enum.h"
#include "core/error/error.h"
#include "core/fs/safe_name.h"
#include "core/log/log.h"
#include "core/office/workbook_service.h"
#include "core/table/table_join.h"
#include "core/table/table_select.h"
#include "core/text/path_text.h"
#include "domain/explanatory_notes/core/appendix.h"
#include "domain/with_disable/cut_off_nodes.h"
#include "domain/with_disable/load_data_calc.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/office/pivot_creators.h"
#include "infrastructure/office/pivot_runner.h"
#include "infrastructure/table_DB/action_tables.h"
#include "vocabulary/constants/keys_breach.h"

namespace velto {
namespace {

const auto& breach_table_processor_logger() {
  static const auto log = log::get("velto.domain.calc.breach_table_processor");
  return log;
}

constexpr std::string_view kTypeSrs = "Тип СРС";
constexpr std::string_view kPivotSheetPrefix = "Сводная_";

// These three ids together identify a situation, and every join below uses them.
const std::vector<ColumnKey>& situation_keys() {
  static const std::vector<ColumnKey> keys = {"rm_id", "comb_id", "action_id"};
  return keys;
}

// Guards the joins: a table lacking any of the ids is left out of the join instead of making it
// fail.
bool has_keys(const DataTable& table) {
  return std::all_of(situation_keys().begin(), situation_keys().end(),
                     [&](const ColumnKey& key) { return table.contains(key); });
}

// The mark of each stored situation that left nodes without supply, by its ids.
DataTable cut_off_marks() {
  Rows rows;
  for (const auto& situation : contingency::stored_cut_off_situations())
    rows.push_back({situation.ids.rm_id, situation.ids.comb_id, situation.ids.action_id,
                    contingency::cut_off_mark(situation.cut_off)});
  return DataTable::from_rows({"rm_id", "comb_id", "action_id", std::string(kCutOffColumn)}, rows);
}

// The violation rows with their drawing numbers, their cut-off nodes and their models', combinations' and
// actions' columns.
DataTable prepare_data(const DataTable& data_table, LoadDataCalc& ldb) {
  DataTable data = data_table;
  // Without any marks the join is skipped, so the data gets no cut-off column at all.
  if (const DataTable marks = cut_off_marks(); marks.row_count() > 0 && has_keys(data))
    data = left_join(data, marks, situation_keys());
  if (TableNumDrawingsDB::availability()) {
    const DataTable numbers = TableNumDrawingsDB::get_df();
    if (has_keys(numbers) && has_keys(data)) data = left_join(data, numbers, situation_keys());
  }
  const DataTable& merged = ldb.get_merge_tables();
  // The right join keeps every violation row, also one whose situation has no match in the merged
  // tables.
  if (has_keys(merged) && has_keys(data)) data = right_join(merged, data, situation_keys());
  // Empty columns have to go before the nulls are filled; afterwards they would no longer be
  // recognised as empty.
  data = drop_all_null_columns(data);
  fillna_by_dtype(data);
  return data;
}

std::vector<std::string> column_titles(const DataTable& data) {
  std::vector<std::string> titles;
  for (const ColumnKey& key : data.keys()) titles.push_back(key.name());
  return titles;
}

std::string kind_title(const std::string& name_table) {
  return std::string(enum_value(enum_from_name<KeysBreach>(name_table)));
}

// Checked before any change, so that a failure leaves every sheet as it was.
void hide_data_sheets(xlsx::Workbook& book) {
  const std::vector<std::string> names = book.sheet_names();
  const auto is_pivot = [](const std::string& name) { return name.starts_with(kPivotSheetPrefix); };
  const bool pivot_visible = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return is_pivot(name) && book.sheet_state(name) == xlsx::SheetState::visible;
  });
  // A workbook needs at least one visible sheet. The error is raised only if there is something to
  // hide and no visible pivot would remain; a book of pivots alone passes, as nothing in it gets
  // hidden.
  if (!pivot_visible && !std::all_of(names.begin(), names.end(), is_pivot))
    throw ValueError("В книге должен остаться хотя бы один видимый лист");
  for (const std::string& name : names)
    if (!is_pivot(name)) book.set_sheet_state(name, xlsx::SheetState::hidden);
}

// A failure to hide is logged: the pivots themselves are written.
void hide_data_sheets_logged(const std::filesystem::path& path_xl, const std::function<void()>& hide) {
  try {
    hide();
  } catch (const std::exception& exc) {
    VLOG_ERROR(breach_table_processor_logger(), "Не удалось скрыть листы в файле {}: {}", text::path_text(path_xl), exc.what());
  }
}

}  // namespace

void hide_data_tables(const std::filesystem::path& path_xl) {
  // This variant opens and saves the file itself; process uses it when no workbook is open in
  // memory.
  hide_data_sheets_logged(path_xl, [&] { WorkbookService::edit(path_xl, hide_data_sheets); });
}

// Collects the distinct types in order of appearance, then lists the known ones in the order of
// TYPE_SRS_ORDER and appends the others as they appeared. If the order holds A, B and the data
// brings X, B, A, the result is A, B, X. Cells that are not text add no type.
std::vector<std::string> ordered_types_srs(const DataTable& data, const ColumnKey& column) {
  std::vector<std::string> seen;
  for (std::size_t r = 0; r < data.row_count(); ++r) {
    const Value value = data.at(r, column);
    const auto* text = std::get_if<std::string>(&value);
    if (!text) continue;
    if (std::find(seen.begin(), seen.end(), *text) == seen.end()) seen.push_back(*text);
  }
  std::vector<std::string> ordered;
  for (std::string_view type : TYPE_SRS_ORDER)
    if (std::find(seen.begin(), seen.end(), type) != seen.end()) ordered.emplace_back(type);
  for (const auto& type : seen)
    if (std::find(TYPE_SRS_ORDER.begin(), TYPE_SRS_ORDER.end(), type) == TYPE_SRS_ORDER.end()) ordered.push_back(type);
  return ordered;
}

BreachTableProcessor::BreachTableProcessor(std::shared_ptr<PivotCreator> pivot_creator, std::filesystem::path run_folder)
    : pivot_creator_(std::move(pivot_creator)), run_folder_(std::move(run_folder)) {}

// The static method can be chosen for a pivot even when the injected creator is of another kind.
// The injected one is reused if it fits; otherwise a separate one is created on first need and
// kept for later calls.
FramePivotCreator& BreachTableProcessor::frame_creator() {
  if (auto* frame = dynamic_cast<FramePivotCreator*>(pivot_creator_.get())) return *frame;
  if (!frame_creator_) frame_creator_ = std::make_unique<FramePivotCreator>();
  return *frame_creator_;
}

std::filesystem::path BreachTableProcessor::process(const std::string& name_table, const DataTable& data_table,
                                                    LoadDataCalc& ldb, PivotMethod pivot_method, bool save_source_data,
                                                    notes::AppendixBase& appendix) {
  auto& numbering = appendix.name_tables;
  // One base number serves the whole call: it goes into the file name, and the tables of the
  // single types take their sub-numbers from it.
  const std::int64_t base_number = numbering.next_num();
  const std::string number = std::to_string(base_number);
  const auto& pattern = numbering.get_pattern();
  const std::filesystem::path path_xl = text::to_path(numbering.build_path_xl(
      run_folder_, pattern.base_name_num_table() + number, "Сводные данные (" + name_table + ")", appendix.get_letter()));

  const DataTable data = prepare_data(data_table, ldb);
  const std::string title_kind = kind_title(name_table);

  // Static pivots are built in one open workbook, saved once; a native pivot works on the file itself.
  std::optional<xlsx::Workbook> book;
  // Resetting the book after saving matters as much as the save: the next static pivot then
  // reloads the file and sees what a native pivot has added in between.
  const auto flush = [&] {
    if (!book) return;
    WorkbookService::save(path_xl, *book);
    book.reset();
  };

  // The layout must be the one of the method the pivot is really built with.
  auto write_pivot = [&](const DataTable& rows, const std::optional<std::string>& type_srs, notes::Node num,
                         const std::string& title, const std::string& data_text) {
    // The situation type comes from the user's data: the sheet names are made safe here.
    const std::string sheet_data = fs::safe_sheet_name(data_text);
    auto record = numbering.get_now_table();
    record->path_xl = path_xl;
    const PivotMethod used = choose_pivot_method(pivot_method, rows.row_count(), title);
    PivotTaskConfig task = layouts_.get(name_table).get_task(name_table, column_titles(rows), type_srs, rows, used);
    // The type is added to both names so that the pivots of different types do not collide in one
    // workbook. The sheet name is made safe only after this, since the added type can itself bring
    // in unsuitable characters or too much length.
    if (type_srs) {
      task.sheet_name += "_" + *type_srs;
      task.pivot_name += "_" + *type_srs;
    }
    task.sheet_name = fs::safe_sheet_name(task.sheet_name);
    record->number = std::move(num);
    record->name = title;
    record->sheet_name = sheet_data;
    if (used != PivotMethod::FRAME) {
      // Pivots still held in memory must be on disk before a native one is added to the same file;
      // a later save of the old book would otherwise overwrite the new pivot.
      flush();
      pivot_creator_->create_pivot(sheet_data, rows, path_xl, task, title, save_source_data);
      return;
    }
    // Opened only on demand, so the book stays empty when each pivot is native, and the end of
    // process relies on that.
    if (!book) book = WorkbookService::load_or_create(path_xl);
    frame_creator().create_pivot_in(*book, sheet_data, rows, task, title, save_source_data);
  };

  const auto single = [&] {
    write_pivot(data, std::nullopt, notes::Node(base_number), pattern.replace_num(number) + " " + title_kind + ".", name_table);
  };

  // Without the type column, or without any text in it, the whole data goes into one pivot under
  // the base number. Otherwise each type gets its own.
  if (!data.contains(ColumnKey(std::string(kTypeSrs)))) {
    VLOG_WARN(breach_table_processor_logger(),
              "Поле {} отсутствует в данных для таблицы {}. Создается одна сводная таблица без группировки по типу СРС.",
              kTypeSrs, name_table);
    single();
  } else if (const auto types = ordered_types_srs(data, ColumnKey(std::string(kTypeSrs))); types.empty()) {
    VLOG_WARN(breach_table_processor_logger(), "Не найдено значений типа СРС в данных для таблицы {}. Создается одна сводная таблица.",
              name_table);
    single();
  } else {
    for (std::size_t k = 0; k < types.size(); ++k) {
      const std::string& type = types[k];
      // Matches the exact text, in line with how ordered_types_srs collected the types; the rows
      // keep the joined columns of the full data.
      const DataTable rows = filter_rows(data, ColumnKey(std::string(kTypeSrs)), [&](const Value& value) {
        const auto* text = std::get_if<std::string>(&value);
        return text && *text == type;
      });
      // Sub-numbers start at 1: with base number 5 the second type becomes "5.2".
      const std::string num = number + "." + std::to_string(k + 1);
      const std::string title = pattern.replace_num(num) + " " + std::string(type_srs_description(type)) + ". " +
                                title_kind + ".";
      write_pivot(rows, type, notes::Node(num), title, name_table + "_" + type);
    }
  }
  // No open book means that the last pivot was native and everything is already in the file, so
  // the sheets are hidden there.
  if (!book) {
    hide_data_tables(path_xl);
    return path_xl;
  }
  // Hiding before the final flush lets a single save cover both steps. If hiding fails, the error
  // is logged and the pivots are still saved.
  hide_data_sheets_logged(path_xl, [&] { hide_data_sheets(*book); });
  // A workbook without any written sheet is not created, as before with one file per pivot.
  if (book->sheet_count() > 0) flush();
  return path_xl;
}

}  // namespace velto
