#include "domain/calc/tables_cd/excel/table_data_mixin.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/sqlite/sql_identifier.h"
#include "core/table/table_select.h"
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

void TableDataMixin::convert_rows_to_numeric(DataTable& table, const std::vector<std::string>& text_parameters) {
  std::vector<bool> keep(table.row_count(), false);
  if (!keep.empty()) keep[0] = true;
  for (std::size_t r = 1; r < table.row_count(); ++r)
    keep[r] = table_data_mixin_is_text_parameter(text_parameters, parameter_of(table, r));
  for (std::size_t c = 0; c < table.column_count(); ++c) {
    const Column& source = table.column(c);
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

void TableDataMixin::get_and_process_data(const yaml::Node& data_panel) {
  data_panel_ = data_panel;
  data = load_prepared(data_panel, nullptr);
}

std::optional<DataTable> TableDataMixin::load_rows_of_type(const std::string& type) const {
  if (!data_panel_) return std::nullopt;
  return load_prepared(*data_panel_, &type);
}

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
  DataTable loaded = stored_to_indexed(wide_table_parts::read(table_name_db, NAMES_INDEX.size(), where, params));
  convert_rows_to_numeric(loaded, parameters_kept_as_text());
  _final_preparation(loaded);
  if (loaded.row_count() == 0 || is_header_row(loaded, loaded.row_count() - 1)) {
    VLOG_INFO(table_data_mixin_logger(), "В таблице {} нет данных по СРС", table_name_db);
    return std::nullopt;
  }
  ManagerAddIndex::run(loaded, table_name_db, data_panel);
  if (!USER.calc.show_number_srs) drop_level(loaded, kLevelNumberSrs);
  if (!USER.calc.show_number_drawing) drop_level(loaded, kLevelNumberDrawing);
  return loaded;
}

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
    if (l + 1 == levels) {
      columns.push_back(labels.level(l));
      continue;
    }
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
  for (std::size_t r = 0; r < data->row_count() && !any; ++r) any = label_text(*data, r, 0) == normal;
  if (!any) return std::nullopt;
  return build_nr_data(*data, name_rm);
}

}  // namespace velto::tables_cd
