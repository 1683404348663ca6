/*
 * Gathers one table per kind of element, with a column for each element, its constant rows on top
 * and a block of rows per situation below. A derived constructor reads the constant fields and
 * calls init_table, which fixes the column order; its add_data then reads the situation's fields,
 * lines them up with those columns by key text and calls append_situation. Both routes pass
 * through checked_values, so a refused number ends as an empty cell. Calling take_rows_to_store
 * between situations hands the rows over and cuts the table back to its constant rows.
 */
#include "domain/calc/tables_cd/fill/fill_table_common.h"

#include <cmath>

#include "core/table/row_labels.h"
#include "core/table/table_select.h"
#include "core/text/number_text.h"
#include "domain/calc/calculated_value_guard.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/mixin_data_save_rm.h"
#include "infrastructure/rastr/rastr_tables.h"
#include "infrastructure/rastr/short_key.h"

namespace velto {
namespace {

constexpr std::string_view kFillTableSource = "Расчёты в табличном виде";

}  // namespace

FillTableCommonFromRM::FillTableCommonFromRM(const FillTableSpec& spec, std::optional<std::string> setsel)
    : spec_(spec), setsel_(setsel ? std::move(*setsel) : std::string(spec.setsel)) {}

FillTableCommonFromRM::~FillTableCommonFromRM() = default;

// The subtraction cannot go below zero: init_table sets constant_rows_ together with the table,
// and take_rows_to_store keeps exactly that many rows. With 4 constant rows, 10 rows in all and 5
// columns the result is (10 - 4) * 5 = 30.
std::size_t FillTableCommonFromRM::situation_cells() const {
  return data_ ? (data_->row_count() - constant_rows_) * data_->column_count() : 0;
}

DataTable FillTableCommonFromRM::take_rows_to_store() {
  if (!data_) return DataTable{};
  const DataTable& table = *data_;
  // With 4 constant rows and 7 rows held, the first call copies all 7 and a later one copies
  // positions 4 to 6. The copy must be made before data_ is replaced below, because `table` refers
  // into it.
  DataTable taken = constant_rows_taken_ ? filter_rows(table, [&](const RowView& row) { return row.position() >= constant_rows_; })
                                         : table;
  constant_rows_taken_ = true;
  data_ = head(table, constant_rows_);
  return taken;
}

std::optional<DataTable> FillTableCommonFromRM::read_const(rastr::RastrModel& rm) const {
  return (*rm.tb)(std::string(spec_.table_name)).get_df(std::string(spec_.fields_const), setsel_);
}

std::optional<DataTable> FillTableCommonFromRM::read_var(rastr::RastrModel& rm) const {
  return (*rm.tb)(std::string(spec_.table_name)).get_df(std::string(spec_.fields_var), setsel_);
}

const rastr::ManagerDataRM& FillTableCommonFromRM::stores(rastr::RastrModel& rm) {
  // An empty name_by_key for nodes counts as stores not filled yet, so the model's own stores are
  // passed over and this object fills its own.
  if (auto* mixin = dynamic_cast<rastr::MixinDataSaveRm*>(&rm); mixin && !mixin->dt.node().name_by_key.empty())
    return mixin->dt;
  if (!own_stores_) {
    own_stores_ = std::make_unique<rastr::ManagerDataRM>(rm);
    own_stores_->save_date_tables();
  }
  return *own_stores_;
}

// Gives one name per frame row in the frame's present order, so the column must join the frame
// before the rows are sorted, or the names would sit beside the wrong elements.
Column FillTableCommonFromRM::element_names(rastr::RastrModel& rm, const DataTable& frame, std::string_view key_column) {
  const auto& names = stores(rm).store(spec_.table_name).name_by_key;
  const std::size_t key_position = frame.position(ColumnKey(std::string(key_column)));
  std::vector<Value> column;
  column.reserve(frame.row_count());
  for (std::size_t r = 0; r < frame.row_count(); ++r) {
    const auto found = names.find(rastr::to_digits(frame.at(r, key_position)));
    column.emplace_back(found == names.end() ? std::string() : found->second);
  }
  return Column(ColumnType::Text, column);
}

void FillTableCommonFromRM::init_table(std::vector<Value> keys, const std::vector<ParameterRow>& constant_rows) {
  keys_ = std::move(keys);
  position_by_key_.clear();
  // emplace keeps the first position of a repeated key, so values matched by key go to the first
  // of the equal columns.
  for (std::size_t i = 0; i < keys_.size(); ++i) position_by_key_.emplace(cd_element_key_text(keys_[i]), i);
  std::vector<ColumnKey> column_keys;
  column_keys.reserve(keys_.size());
  for (const Value& key : keys_) column_keys.emplace_back(std::vector<Value>{key});
  // Every column holds the names row as text and numbers below it.
  std::vector<ColumnType> types(keys_.size(), ColumnType::Text);
  Rows rows;
  std::vector<Column> levels(NAMES_INDEX.size(), Column(ColumnType::Text));
  if (!constant_rows.empty()) {
    // Must be set before the constant rows are checked below, since checked_values takes the
    // element's name for its report from here.
    names_.clear();
    for (const Value& name : constant_rows.front().values) names_.push_back(is_text(name) ? as_text(name) : std::string());
  }
  for (const ParameterRow& row : constant_rows) {
    // Constant rows belong to no situation, so a refusal here is reported with an empty situation
    // number.
    rows.push_back(checked_values(row, ""));
    for (std::size_t level = 0; level + 1 < NAMES_INDEX.size(); ++level)
      levels[level].push_back(Value{std::string(tables_cd::kHeaderMark)});
    // The parameter name goes into the last level while the levels before it carry the header
    // mark, which is how a constant row is told from a situation's row.
    levels.back().push_back(Value{row.parameter});
  }
  constant_rows_ = rows.size();
  DataTable table = DataTable::from_rows(std::move(column_keys), types, rows);
  std::vector<std::string> names(NAMES_INDEX.begin(), NAMES_INDEX.end());
  table.set_labels(RowLabels::from_levels(std::move(levels), std::move(names)));
  data_ = std::move(table);
}

void FillTableCommonFromRM::append_situation(const std::string& type_srs, const std::string& name_srs,
                                             const std::string& srs_id, const std::vector<ParameterRow>& rows) {
  if (!data_) return;
  // An empty block does not count as a situation. The flag is not cleared when rows are taken,
  // unlike the row count.
  if (!rows.empty()) situations_added_ = true;
  for (const ParameterRow& row : rows)
    data_->append_row(checked_values(row, srs_id), Row{Value{type_srs}, Value{name_srs}, Value{srs_id}, Value{row.parameter}});
}

Row FillTableCommonFromRM::checked_values(const ParameterRow& row, const std::string& srs_id) const {
  Row values = row.values;
  for (std::size_t c = 0; c < values.size(); ++c) {
    // Texts and nulls pass unchanged, so the names row can go through the same check as the
    // numbers.
    if (!is_number(values[c]) || calc_values::plausible(as_double(values[c]))) continue;
    // The report names the element by its display name, then by its key text when the name is
    // empty, and by nothing when the column has neither.
    const std::string element = c < names_.size() && !names_[c].empty() ? names_[c]
                                : c < keys_.size()                      ? cd_element_key_text(keys_[c])
                                                                        : std::string();
    calc_values::report_refused(as_double(values[c]), {kFillTableSource, srs_id, element, row.parameter});
    values[c] = Value{};
  }
  return values;
}

std::optional<std::size_t> FillTableCommonFromRM::element_position(const Value& key) const {
  const auto found = position_by_key_.find(cd_element_key_text(key));
  if (found == position_by_key_.end()) return std::nullopt;
  return found->second;
}

std::string cd_element_key_text(const Value& key) {
  if (is_text(key)) return as_text(key);
  if (is_double(key)) {
    const double number = std::get<double>(key);
    // Comparing the rounded number with the original keeps fractions apart: 12.0 becomes "12" and
    // so matches the text key "12", while 12.5 is not merged with it and goes on to as_text.
    if (const auto whole = text::round_to_whole(number); whole && number == static_cast<double>(*whole))
      return std::to_string(*whole);
  }
  if (is_empty(key)) return {};
  return as_text(key);
}

Value cd_rounded(const Value& value, int decimals) {
  if (!is_number(value)) return Value{};
  return Value{text::round_half_even(as_double(value), decimals)};
}

}  // namespace velto
