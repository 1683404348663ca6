/*
 * Loads a stored table and prepares it for the export. A loading first reads only the label
 * columns, notes the situation types and the longest name, and then either holds the whole table
 * in `data` or just its header and normal-scheme rows. Stored rows take the same path both ways:
 * indexed, made numeric, given the kind's preparation, then labelled. rows_of_type later reads one
 * type window by window, and get_data_nr cuts the normal scheme out of `data`. Loading must come
 * first, because data_panel_ switches the queries to the stored facts.
 */
#include "domain/calc/tables_cd/excel/table_data_mixin.h"

#include <algorithm>
#include <memory>

#include "core/log/log.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/table_concat.h"
#include "core/table/table_select.h"
#include "core/text/utf8.h"
#include "core/error/error.h"
#include "domain/calc/tables_cd/index_levels.h"
#include "domain/calc/tables_cd/add_index/manager_add_index.h"
#include "domain/calc/tables_cd/fill/fill_table_common.h"
#include "infrastructure/config/data_energy/type_srs.h"
#include "infrastructure/config/user/user_settings.h"
#include "infrastructure/table_DB/table_db.h"
#include "infrastructure/table_DB/wide_table_parts.h"

namespace velto::tables_cd {
namespace {

const auto& table_data_mixin_logger() {
  static const auto log = log::get("velto.domain.calc.tables_cd");
  return log;
}

bool table_data_mixin_is_text_parameter(const std::vector<std::string>& names, const std::string& parameter) {
  return std::find(names.begin(), names.end(), parameter) != names.end();
}

}  // namespace

// Row 0 keeps its values whatever its parameter is. In the other rows a value that number_of
// cannot read becomes missing, unless the row's parameter is listed, so header rows below the
// first need listing to keep text.
void TableDataMixin::convert_rows_to_numeric(DataTable& table, const std::vector<std::string>& text_parameters) {
  std::vector<bool> keep(table.row_count(), false);
  if (!keep.empty()) keep[0] = true;
  for (std::size_t r = 1; r < table.row_count(); ++r)
    keep[r] = table_data_mixin_is_text_parameter(text_parameters, parameter_of(table, r));
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    const Column& source = table.column(c);
    // Each column is rebuilt in full before it replaces the old one, because `source` refers to
    // the column inside the table.
    Column converted;
    converted.reserve(source.size());
    for (std::size_t r = 0; r < source.size(); ++r) {
      Value value = source[r];
      if (keep[r]) {
        converted.push_back(std::move(value));
        continue;
      }
      const std::optional<double> number = number_of(value);
      converted.push_back(number ? Value(*number) : Value());
    }
    table.replace_column(table.key(c), std::move(converted));
  }
}

namespace {

const std::vector<std::string>& table_data_mixin_label_columns() {
  static const std::vector<std::string> columns{std::string(kLevelTypeSrs), std::string(kLevelNameSrs),
                                                std::string(kLevelNumberSrs), std::string(kLevelParameters)};
  return columns;
}

std::string table_data_mixin_type_is() { return sql::quote_identifier(std::string(kLevelTypeSrs)) + " = ?"; }


}  // namespace

// Resets the results of an earlier loading first, so one object can be loaded again.
void TableDataMixin::get_and_process_data(const yaml::Node& data_panel) {
  // Set even when the stored table turns out to be absent: has_situations() then answers from the
  // empty type list and not from the base class.
  data_panel_ = data_panel;
  data.reset();
  stored_types_.clear();
  stored_longest_name_ = 0;
  const TableDB stored(table_name_db);
  if (!stored.availability()) {
    VLOG_INFO(table_data_mixin_logger(), "Таблица {} отсутствует или пуста", table_name_db);
    return;
  }
  // Only the label columns are read here, so the size and the types are known before any values
  // are fetched.
  const DataTable labels = wide_table_parts::read_columns(table_name_db, table_data_mixin_label_columns());
  const Column& types = labels.column(ColumnKey(std::string(kLevelTypeSrs)));
  const Column& names = labels.column(ColumnKey(std::string(kLevelNameSrs)));
  for (std::size_t r = 0; r < labels.row_count(); ++r) {
    // A missing type counts as an empty string. Types are listed once, in order of first
    // appearance, and the header mark is not a situation type.
    const std::string type = is_empty(types[r]) ? std::string() : as_text(types[r]);
    if (type != kHeaderMark && std::find(stored_types_.begin(), stored_types_.end(), type) == stored_types_.end())
      stored_types_.push_back(type);
    if (!is_empty(names[r])) stored_longest_name_ = std::max(stored_longest_name_, text::utf8_length(as_text(names[r])));
  }
  const DataTable header = wide_table_parts::read(table_name_db, NAMES_INDEX.size(), table_data_mixin_type_is(),
                                                  {Value{std::string(kHeaderMark)}});
  // The size is all rows, headers included, times the header's columns. With 50 columns, 40,000
  // rows make exactly 2,000,000 cells and are held whole; one more row switches to the normal
  // scheme only.
  if (labels.row_count() * header.column_count() <= held_cells_) data = load_prepared(data_panel, nullptr);
  else data = load_normal_scheme(data_panel, header);
  // The types decide here, not `data`: a large table without normal-scheme rows leaves `data`
  // empty and still has situations to write.
  if (stored_types_.empty()) VLOG_INFO(table_data_mixin_logger(), "В таблице {} нет данных по СРС", table_name_db);
}

bool TableDataMixin::has_situations() const { return data_panel_ ? !stored_types_.empty() : TableState::has_situations(); }

bool TableDataMixin::has_type(const std::string& type) const {
  if (!data_panel_) return TableState::has_type(type);
  return std::find(stored_types_.begin(), stored_types_.end(), type) != stored_types_.end();
}

std::size_t TableDataMixin::longest_situation_name() const {
  return data_panel_ ? stored_longest_name_ : TableState::longest_situation_name();
}

// Shared by whole tables and windows. `whole` gives the kind's preparation the labels of all rows
// concerned when `stored` is only some of them; null means the rows stand for themselves.
DataTable TableDataMixin::prepare_values(DataTable stored, const RowLabels* whole) const {
  DataTable loaded = stored_to_indexed(std::move(stored));
  convert_rows_to_numeric(loaded, parameters_kept_as_text());
  // The pointer reaches _final_preparation through a member and is cleared on both exits, since
  // the labels belong to the caller. Two calls on one object must not overlap, or one would see
  // the other's labels.
  whole_rows_ = whole;
  try {
    _final_preparation(loaded);
  } catch (...) {
    whole_rows_ = nullptr;
    throw;
  }
  whole_rows_ = nullptr;
  return loaded;
}

void TableDataMixin::finish_labels(DataTable& prepared, const yaml::Node& data_panel) const {
  // Levels are dropped only after the adders have run, so these still see the situation number
  // level when the settings hide it.
  ManagerAddIndex::run(prepared, table_name_db, data_panel);
  if (!USER.calc.show_number_srs) drop_level(prepared, kLevelNumberSrs);
  if (!USER.calc.show_number_drawing) drop_level(prepared, kLevelNumberDrawing);
}

// With a null `type` the condition is empty and the whole table is read; otherwise only the header
// rows and that type's rows are.
std::optional<DataTable> TableDataMixin::load_prepared(const yaml::Node& data_panel, const std::string* type) const {
  const TableDB stored(table_name_db);
  if (!stored.availability()) {
    VLOG_INFO(table_data_mixin_logger(), "Таблица {} отсутствует или пуста", table_name_db);
    return std::nullopt;
  }
  const std::string where =
      type ? sql::quote_identifier(std::string(kLevelTypeSrs)) + " IN (?, ?)" : std::string();
  const std::vector<Value> params =
      type ? std::vector<Value>{Value{std::string(kHeaderMark)}, Value{*type}} : std::vector<Value>{};
  DataTable loaded = prepare_values(wide_table_parts::read(table_name_db, NAMES_INDEX.size(), where, params), nullptr);
  // A table that ends in a header row has no body, so it counts as nothing to write. Testing for
  // zero rows first keeps row_count() - 1 from wrapping round.
  if (loaded.row_count() == 0 || is_header_row(loaded, loaded.row_count() - 1)) {
    VLOG_INFO(table_data_mixin_logger(), "В таблице {} нет данных по СРС", table_name_db);
    return std::nullopt;
  }
  finish_labels(loaded, data_panel);
  return loaded;
}

// Values are read only for the header and normal-scheme rows, but labels are finished over every
// row, so the index columns come out as they would for the whole table. The matching labels are
// then picked out by position.
std::optional<DataTable> TableDataMixin::load_normal_scheme(const yaml::Node& data_panel, const DataTable& header_stored) const {
  // The labels of every row, prepared as the whole table's would be; the normal-scheme rows' taken.
  const DataTable stored_labels = wide_table_parts::read_columns(table_name_db, table_data_mixin_label_columns());
  const DataTable whole_table = labels_only(stored_to_indexed(stored_labels).labels());
  const RowLabels& whole = whole_table.labels();
  const std::string normal(enum_value(TypeSRS::NORMAL_SCHEME).code);
  DataTable body = wide_table_parts::read(table_name_db, NAMES_INDEX.size(), table_data_mixin_type_is(), {Value{normal}});
  if (body.row_count() == 0) return std::nullopt;
  const std::size_t stored_headers = header_stored.row_count();
  // The header rows go in front of the body so that the preparation sees them together. The header
  // is also prepared alone, which gives its labels and its row count after preparation.
  DataTable loaded = prepare_values(concat_rows({header_stored, body}), &whole);
  const DataTable header = prepare_values(DataTable(header_stored), &whole);
  // Positions of the non-header rows in whole_table. Stored row numbers are used as indexed ones,
  // so indexing must keep the rows and their order.
  std::vector<std::size_t> body_rows;
  for (std::size_t r = 0; r < stored_labels.row_count(); ++r)
    if (label_text(whole_table, r, 0) != kHeaderMark) body_rows.push_back(r);
  DataTable labels = concat_rows({labels_only(header.labels()), take_rows(whole_table, body_rows)});
  finish_labels(labels, data_panel);
  // Positions in `labels`, where the prepared header comes first. With 3 header rows and
  // normal-scheme rows at body positions 0 and 4, kept is 0, 1, 2, 3, 7.
  std::vector<std::size_t> kept;
  for (std::size_t r = 0; r < header.row_count(); ++r) kept.push_back(r);
  for (std::size_t r = 0; r < body_rows.size(); ++r)
    if (label_text(whole_table, body_rows[r], 0) == normal) kept.push_back(header.row_count() + r);
  // Labels are attached by position, so a preparation that added or removed body rows would shift
  // them onto the wrong values; the counts must agree before set_labels.
  if (kept.size() != loaded.row_count() || loaded.row_count() != header.row_count() + body.row_count())
    throw RuntimeError("Строки таблицы " + table_name_db + " не совпали с её индексом (" + std::to_string(stored_headers) + ")");
  loaded.set_labels(take_rows(labels, kept).labels());
  return loaded;
}

// Returns the finished labels of the type at once and its values through `next`. The closure holds
// `this`, so the table must outlive the reading.
std::optional<StoredRows> TableDataMixin::rows_of_type(const std::string& type) const {
  if (!data_panel_ || !has_type(type)) return std::nullopt;
  const std::vector<Value> header_is{Value{std::string(kHeaderMark)}};
  const std::vector<Value> type_is{Value{type}};
  // Header, labels and whole-row data are shared pointers because `next` uses them after this
  // function has returned, and copying the closure then stays cheap.
  auto header_stored = std::make_shared<DataTable>(
      wide_table_parts::read(table_name_db, NAMES_INDEX.size(), table_data_mixin_type_is(), header_is));
  const DataTable body_labels =
      wide_table_parts::read_columns(table_name_db, table_data_mixin_label_columns(), table_data_mixin_type_is(), type_is);
  if (body_labels.row_count() == 0) return std::nullopt;
  // The kind's decisions are those of the header rows and the rows of the type together.
  auto whole = std::make_shared<RowLabels>(
      stored_to_indexed(concat_rows({wide_table_parts::read_columns(table_name_db, table_data_mixin_label_columns(),
                                                                    table_data_mixin_type_is(), header_is),
                                     body_labels}))
          .labels());
  const DataTable header = prepare_values(DataTable(*header_stored), whole.get());
  StoredRows rows;
  // The labels are finished once over all rows of the type, so index values do not restart at a
  // window's edge.
  rows.labels = concat_rows({labels_only(header.labels()), labels_only(stored_to_indexed(body_labels).labels())});
  finish_labels(rows.labels, *data_panel_);
  auto labels = std::make_shared<DataTable>(rows.labels);
  const std::size_t header_rows = header.row_count();
  const std::size_t body_rows = body_labels.row_count();
  // `after` and `offset` live in the closure between calls, so the reading only moves forward; a
  // second pass needs a new rows_of_type call.
  rows.next = [this, type, header_stored, whole, labels, header_rows, body_rows, after = std::vector<std::int64_t>{},
               offset = std::size_t{0}](std::size_t cells) mutable -> std::optional<DataTable> {
    if (offset >= body_rows) return std::nullopt;
    // 100,000 cells over 40 columns give 2,500 rows. Both maxima matter: one avoids division by
    // zero, the other keeps a very small budget from asking for no rows.
    const std::size_t count = std::max<std::size_t>(1, cells / std::max<std::size_t>(1, header_stored->column_count()));
    DataTable window = wide_table_parts::read_window(table_name_db, NAMES_INDEX.size(), table_data_mixin_type_is(),
                                                     {Value{type}}, after, count);
    const std::size_t read = window.row_count();
    // Every window carries the header rows, which the kind's preparation may need and which the
    // export uses to pick parameters.
    DataTable prepared = prepare_values(concat_rows({*header_stored, window}), whole.get());
    // An empty read before `offset` reaches body_rows means rows have gone since the labels were
    // read; going on would pair labels with the wrong rows or never finish.
    if (read == 0 || prepared.row_count() != header_rows + read)
      throw RuntimeError("Строки таблицы " + table_name_db + " изменились при чтении частями");
    std::vector<std::size_t> positions;
    for (std::size_t r = 0; r < header_rows; ++r) positions.push_back(r);
    // With 3 header rows and offset 2,500, the first body row of the window takes label row 2,503.
    for (std::size_t r = 0; r < read; ++r) positions.push_back(header_rows + offset + r);
    prepared.set_labels(take_rows(*labels, positions).labels());
    offset += read;
    return prepared;
  };
  return rows;
}

// Cuts the model's part of the combined table: header and normal-scheme rows, with the type level
// replaced by the model name so that parts of several models can be told apart.
DataTable TableDataMixin::build_nr_data(const DataTable& data, const std::string& name_rm) {
  const std::string normal(enum_value(TypeSRS::NORMAL_SCHEME).code);
  DataTable part = filter_rows(data, [&](const RowView& row) {
    const std::string type = label_text(data, row.position(), 0);
    return type == kHeaderMark || type == normal;
  });
  drop_level(part, kLevelNameSrs);
  const RowLabels& labels = part.labels();
  const std::size_t levels = labels.level_count();
  const std::size_t rows = part.row_count();
  std::vector<Column> columns;
  std::vector<std::string> names;
  for (std::size_t l = 0; l < levels; ++l) {
    names.push_back(l == 0 ? std::string(kLevelNameRegime) : labels.level_name(l));
    // The last level keeps its own labels row by row; the levels before it are made uniform below.
    if (l + 1 == levels) {
      columns.push_back(labels.level(l));
      continue;
    }
    // For model "М1" the first level reads header mark, М1, М1 and so on. Other levels repeat the
    // last row's label, so the later header rows carry body labels too and only row 0 keeps the
    // mark.
    const Value rest = l == 0 ? Value(name_rm) : (rows ? labels.label(rows - 1, l) : Value());
    Column column;
    for (std::size_t r = 0; r < rows; ++r) column.push_back(r == 0 ? Value(std::string(kHeaderMark)) : rest);
    columns.push_back(std::move(column));
  }
  part.set_labels(RowLabels::from_levels(std::move(columns), std::move(names)));
  return part;
}

std::optional<DataTable> TableDataMixin::get_data_nr() const {
  if (!data) return std::nullopt;
  const std::string normal(enum_value(TypeSRS::NORMAL_SCHEME).code);
  bool any = false;
  // Without this check a model with no normal-scheme rows would contribute a part made of header
  // rows alone.
  for (std::size_t r = 0; r < data->row_count() && !any; ++r) any = label_text(*data, r, 0) == normal;
  if (!any) return std::nullopt;
  return build_nr_data(*data, name_rm);
}

}  // namespace velto::tables_cd
