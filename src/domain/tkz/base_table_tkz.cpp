/*
 * Builds a pivot sheet in an Excel file from a data table, with defaults for fields, precision and
 * titles. create_pivot drives the rest: it revises the data, sorts it where some row fields have a
 * manual order, fills a pivot configuration, rounds the numbers and hands both to choice_pivot. A
 * second table object may be passed as context and then supplies part of the layout in place of
 * this one. The sheet counter is one static variable shared by the tables that use this
 * implementation.
 */
#include "domain/tkz/base_table_tkz.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/office/frame_pivot/frame_pivot_style.h"
#include "core/table/table_sort.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "domain/tkz/tkz_columns.h"
#include "domain/tkz/tkz_names.h"
#include "infrastructure/office/pivot_runner.h"

namespace velto::tkz {
namespace {

const auto& base_table_tkz_logger() {
  static const auto log = velto::log::get("velto.domain.tkz.base_table_tkz");
  return log;
}

}  // namespace

std::map<std::string, int> BaseTableTKZ::precision_default() const {
  return {{enum_text(TableNode::TKZ_TIME_CONSTANT_3F), 4}, {enum_text(TableNode::TKZ_TIME_CONSTANT_1F), 4},
          {enum_text(TableNode::TIME_KZ), 3}};
}

std::vector<std::string> BaseTableTKZ::column_fields_base() const { return {"Год"}; }

std::vector<std::string> BaseTableTKZ::node_row_fields() const {
  return {enum_text(TableNode::NY), enum_text(TableNode::NAME), enum_text(TableNode::UHOM)};
}

std::vector<std::string> BaseTableTKZ::page_fields() const {
  return {"Имя файла", enum_text(TableNode::NA), enum_text(TableNode::NPA), enum_text(TableNode::NGA)};
}

// The caller gets a reference and can change the count even through a const table; it starts at 0
// with the process.
int& BaseTableTKZ::sheet_counter() const {
  static int counter = 0;
  return counter;
}

std::vector<std::string> BaseTableTKZ::get_row_fields(const DataTable& /*data*/) const { return node_row_fields(); }

// Data comes back unchanged when no field has a manual order, or when no other row field is
// present in it.
DataTable BaseTableTKZ::order_rows_for_pivot(const DataTable& data, const std::vector<std::string>& row_fields) const {
  const auto manual = manual_order_row_fields();
  if (manual.empty()) return data;
  const auto descending = row_fields_sort_desc();
  std::vector<SortKey> keys;
  // Manually ordered fields are kept out of the sort keys. The second value is the ascending flag,
  // false for fields listed in row_fields_sort_desc.
  for (const std::string& field : row_fields)
    if (!manual.count(field) && data.contains(field)) keys.emplace_back(ColumnKey(field), !descending.count(field));
  return keys.empty() ? data : sort_rows(data, keys);
}

std::string BaseTableTKZ::get_title(int num) const {
  return text::replace(default_title(), "{num}", std::to_string(num));
}

// The table's own precision wins over precision_default, and PRECISION_DEFAULT serves columns that
// neither names.
int BaseTableTKZ::precision_of(const std::string& column) const {
  if (const auto own = precision(); own.count(column)) return own.at(column);
  if (const auto defaults = precision_default(); defaults.count(column)) return defaults.at(column);
  return PRECISION_DEFAULT;
}

DataTable BaseTableTKZ::round_data(const DataTable& data) const {
  DataTable rounded = data;
  for (std::size_t c = 0; c < rounded.column_count(); ++c) {
    // Whole-number and text columns pass through untouched.
    if (rounded.type(c) != ColumnType::Float) continue;
    const ColumnKey& key = rounded.key(c);
    // Only the first part of a column key selects the precision, so columns that share it are
    // rounded alike.
    const int digits = precision_of(as_text(key[0]));
    Column column(ColumnType::Float);
    const Column& source = rounded.column(c);
    for (std::size_t r = 0; r < source.size(); ++r) {
      // Empty cells stay empty and do not become 0. With 3 digits 0.0625 is a tie and gives 0.062,
      // the even neighbour.
      if (source.is_null(r)) column.push_back(Value{});
      else column.push_back(Value{text::round_half_even(source.float_at(r), digits)});
    }
    rounded.replace_column(key, std::move(column));
  }
  return rounded;
}

// Keeps the fields whose column exists and has at least one cell other than the text
// VALUE_DEFAULT. An empty cell or a number counts as content; a column without rows does not
// survive.
std::vector<std::string> BaseTableTKZ::delete_empty_fields(const DataTable& data,
                                                           const std::vector<std::string>& fields) {
  std::vector<std::string> kept;
  for (const std::string& field : fields) {
    const auto position = data.find(field);
    if (!position) continue;
    const Column& column = data.column(*position);
    bool any = false;
    for (std::size_t r = 0; r < column.size() && !any; ++r) {
      const Value v = column[r];
      any = !(is_text(v) && std::get<std::string>(v) == VALUE_DEFAULT);
    }
    if (any) kept.push_back(field);
  }
  return kept;
}

std::optional<PivotMethod> BaseTableTKZ::create_pivot(const DataTable& data, const std::filesystem::path& path_excel,
                                                      const BaseTableTKZ* context,
                                                      std::optional<PivotMethod> pivot_method, bool save_source_data,
                                                      const std::optional<std::string>& title_table) const {
  // The context supplies the row and data fields, their sorting, the pivot sheet name and the
  // fallback title. Data revision, pivot name, column and page fields, rounding and the data sheet
  // name stay with this object.
  const BaseTableTKZ& ctx = context ? *context : *this;
  VLOG_INFO(base_table_tkz_logger(), "{}", description());
  // Called before the check for rows, so it also runs for a table that ends without a pivot.
  get_next_number();
  DataTable revised = data_revision(data);
  // Tested after the revision, which may itself remove rows; the empty result tells the caller
  // that no pivot was made.
  if (revised.row_count() == 0) {
    VLOG_INFO(base_table_tkz_logger(), "Отсутствуют данные для сводной");
    return std::nullopt;
  }
  const std::vector<std::string> row_fields = ctx.get_row_fields(revised);
  // Row fields are chosen from the revised data first, since the sort takes its keys from them.
  revised = ctx.order_rows_for_pivot(revised, row_fields);

  PivotDataFields data_fields;
  // Data fields the table does not contain are dropped, so the configuration names only existing
  // columns.
  for (const auto& field : ctx.get_pivot_fields_data())
    if (revised.contains(field.first)) data_fields.push_back(field);

  PivotTaskConfig config;
  config.sheet_name = ctx.get_name_sheet_pivot();
  config.pivot_name = get_name_pivot();
  config.row_fields = row_fields;
  config.column_fields = column_fields(revised);
  config.data_fields = std::move(data_fields);
  config.page_fields = page_fields();
  config.data_in_rows = data_in_rows();
  config.data_number_format_not_0 = true;
  config.float_format = std::nullopt;
  config.pivot_index_sort = ctx.pivot_index_sort();
  config.manual_order_row_fields = ctx.manual_order_row_fields();

  // Rounding follows the sort, so rows are ordered by their full values and not by rounded ones.
  const DataTable rounded = round_data(revised);
  const std::string sheet_data = get_name_sheet_data();
  const std::string title = title_table ? *title_table : ctx.get_title();
  const PivotMethod used =
      choice_pivot(sheet_data, rounded, path_excel, config, !save_source_data, title, pivot_method, save_source_data);
  // The method actually used decides, not the one requested. Styling opens the file by its path
  // and so has to come after choice_pivot.
  if (used == PivotMethod::FRAME) {
    PivotStyleOptions style;
    style.apply_conditional_formatting = false;
    style.adaptive_index_cols = true;
    style_frame_pivot_sheet(path_excel, config, style);
  }
  return used;
}

}  // namespace velto::tkz
