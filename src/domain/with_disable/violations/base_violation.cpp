/*
 * Searches one model table at a control level and turns the rows found into a table, a count and a
 * sentence. TypeViolation::add selects the rows, keeps the frame with its model row numbers, marks
 * the rows, and then hands over to add_current_class, where a formatted kind rounds its values and
 * puts the element names in front. The level of the last search stays in permissible_load_, and
 * later counts, row tests and texts judge by it. `exist` carries the outcome: the counts look at
 * it before they look at the table.
 */
#include "domain/with_disable/violations/base_violation.h"


#include "core/log/log.h"
#include "core/text/number_text.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/violations/violation_row.h"
#include "infrastructure/rastr/short_key.h"

namespace velto::contingency {
namespace {

const auto& base_violation_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.violations");
  return log;
}

std::string join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
  return text;
}

std::string plain_text(const Value& value) { return is_double(value) ? text::float_repr(std::get<double>(value)) : as_text(value); }

}  // namespace

// Only a text that is not empty is remembered: an empty one is built again at the next call. Once
// kept, the text no longer follows the table, so call this after the search and any change to the
// rows.
std::string BaseViolation::in_str() {
  if (str_violation_.empty()) str_violation_ = in_str_current();
  return str_violation_;
}

// No table, no rows and no such column all give the same empty text, so a caller cannot tell them
// apart.
std::string BaseViolation::get_column_violation_to_str(const std::string& name_column) const {
  if (!violation || violation->row_count() == 0 || !violation->contains(name_column)) return {};
  std::vector<std::string> parts;
  for (const auto& row : *violation) parts.push_back(plain_text(row[name_column]));
  return join(parts, "; ");
}

std::string BaseViolation::get_violating_column_to_str(const std::string& name_column) const {
  if (!violation || !violation->contains(name_column)) return {};
  std::vector<std::string> parts;
  for (const auto& row : *violation)
    if (is_violation_at(row)) parts.push_back(plain_text(row[name_column]));
  return join(parts, "; ");
}

// Goes through the virtual is_violation_at, which in the base accepts any row, so a kind that does
// not override it counts its whole table.
std::size_t BaseViolation::violation_count() const {
  if (!exist || !violation) return 0;
  std::size_t count = 0;
  for (const auto& row : *violation) count += is_violation_at(row) ? 1 : 0;
  return count;
}

NotModeled::NotModeled() : BaseViolation("NOT_MODELED") {}

void NotModeled::add() {
  violation = DataTable::from_rows({"NOT_MODELED", kNameControl}, {{Value{std::int64_t{1}}, Value{std::string("-")}}});
  exist = true;
}

// The base is initialised before the members, so the name is copied out before the definition is
// moved into def_.
TypeViolation::TypeViolation(Definition definition) : BaseViolation(definition.name), def_(std::move(definition)) {}

const std::string& TypeViolation::current_permissible_name() const {
  return permissible_load_ == CalcNameDTN::ADTN ? def_.short_time_permissible_name : def_.long_time_permissible_name;
}

bool TypeViolation::is_violation_at(const RowView& row) const {
  return is_violation_row(name, row, permissible_load_);
}

// Counts over the whole table instead of asking is_violation_at row by row. Both must follow the
// same rule, because has_violation relies on this count while the texts pick their rows by the row
// test.
std::size_t TypeViolation::violation_count() const {
  if (!exist || !violation) return 0;
  return violation_row_count(name, *violation, permissible_load_);
}

void TypeViolation::add(const ContingencyModel& model, CalcNameDTN permissible_load) {
  auto& tb = *model.rm().tb;
  // The table is looked up once per object; the answer is kept in exist_table_, so a repeated
  // search skips the lookup.
  if (!exist_table_) exist_table_ = tb.find(def_.table_name) >= 0;
  if (!*exist_table_) {
    if (model.first_miss_of(def_.table_name))
      VLOG_WARN(base_violation_logger(), "Таблица {} для проверки нарушений режима не найдена", def_.table_name);
    exist = false;
    return;
  }
  // Has to be set before add_current_class, which may already count violations at this level.
  permissible_load_ = permissible_load;
  const std::string& selection =
      permissible_load == CalcNameDTN::ADTN ? def_.selection_adtn : def_.selection_ddtn;
  auto table = tb(def_.table_name);
  auto found = table.get_df_with_rows(join(def_.fields, ","), selection);
  if (!found || found->frame.row_count() == 0) {
    exist = false;
    return;
  }
  // Frame and row numbers are taken from the same search and stay parallel: add_dname finds the
  // name for table row r through found_rows_[r].
  violation = std::move(found->frame);
  found_rows_ = std::move(found->rows);
  // The selection of the search is still in force: the found rows are marked without a second search.
  if (table.check_field("sel", false)) table.set_number_on_selection("sel", Value{std::int64_t{1}});
  add_current_class(model);
}

// Takes names from the model's store of the searched table: by model row where possible, otherwise
// by the digits of the key. The s_key column must exist, since value() throws on an absent one; a
// kind with another key column has to call rename_key_column first.
void TypeViolation::add_dname(const ContingencyModel& model) {
  const auto& elements = model.stores().dt.store(def_.table_name);
  const Column& keys = table().column(table().find("s_key").value());
  std::vector<std::string> column;
  column.reserve(keys.size());
  Value scratch;
  // If a kind has added or dropped rows since the search, the sizes differ and the row numbers no
  // longer fit, so the lookup goes by key.
  const bool by_row = found_rows_.size() == keys.size();
  for (std::size_t r = 0; r < keys.size(); ++r) {
    const Value& key = keys.cell(r, scratch);
    std::optional<std::string_view> name;
    if (by_row) {
      name = elements.name_at(found_rows_[r], key);
    } else if (const auto it = elements.name_by_key.find(rastr::to_digits(key)); it != elements.name_by_key.end()) {
      name = it->second;
    }
    // An element without a known name gets an empty text, which keeps the column as long as the
    // table.
    column.emplace_back(name ? *name : std::string_view());
  }
  // `keys` refers into this same table, so the column is inserted only after the last key is read.
  table().insert_column(0, kNameControl, Column::from_texts(std::move(column)));
}

// Half to even means that 2.5 becomes 2 and 3.5 becomes 4. Columns missing from the table are
// passed over by round_real_column.
void TypeViolation::round_columns(const std::vector<std::string>& columns, int decimals) {
  for (const auto& name : columns) {
    if (decimals == 0)
      round_real_column(table(), name, [](double v) { return text::round_half_even_whole(v); });
    else
      round_real_column(table(), name, [decimals](double v) { return text::round_half_even(v, decimals); });
  }
}

void TypeViolation::rename_key_column(const std::string& from) { table().rename_column(from, "s_key"); }

void FormattedViolation::add_current_class(const ContingencyModel& model) {
  round_columns(def_.fields_values);
  add_dname(model);
  // The loaded elements within their limits are kept in the table, not counted.
  if (!base_violation_logger()->should_log(spdlog::level::info)) return;
  // Counting walks the rows, hence the log level test before it; a count of zero writes nothing.
  if (const std::size_t count = violation_count()) VLOG_INFO(base_violation_logger(), "Выявлено {} нарушений: {}", count, name);
}

// Only the first element gets the verb: violating elements A and B read «title A составляет x, B -
// y.».
std::string FormattedViolation::in_str_current() {
  if (!violation) return {};
  std::vector<std::string> pieces;
  for (const auto& row : *violation)
    if (is_violation_at(row))
      pieces.push_back(as_text(row[kNameControl]) + (pieces.empty() ? " составляет " : " - ") + format_row(row));
  // A table of loaded elements none of which is overloaded describes no violation.
  if (pieces.empty()) return {};
  return get_violation_title() + " " + join(pieces, ", ") + ".";
}

// A missing column and an empty cell both count as absent; a ValueError from as_double goes on to
// the caller.
std::optional<double> number_cell(const RowView& row, const char* column) {
  if (!row.table().contains(column)) return std::nullopt;
  const Value value = row[column];
  if (is_empty(value)) return std::nullopt;
  return as_double(value);
}

}  // namespace velto::contingency
