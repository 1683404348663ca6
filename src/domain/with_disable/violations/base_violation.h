#pragma once
// One kind of regime violation: the search of one model table at a control level, the table of the
// elements found (the row format of the kind's work-database table) and its one-sentence text.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/table/data_table.h"
#include "vocabulary/constants/level_control.h"

namespace velto::contingency {

class ContingencyModel;

// The column of element names of every violation table.
inline constexpr const char* kNameControl = "Контролируемые элементы";

class BaseViolation {
 public:
  explicit BaseViolation(std::string name) : name(std::move(name)) {}
  virtual ~BaseViolation() = default;
  BaseViolation(const BaseViolation&) = delete;
  BaseViolation& operator=(const BaseViolation&) = delete;

  virtual void add(const ContingencyModel& model, CalcNameDTN permissible_load = CalcNameDTN::DDTN) = 0;
  // The description, built once and kept.
  std::string in_str();
  // The values of one column in row order, in their plain text form, joined by "; ".
  std::string get_column_violation_to_str(const std::string& name_column) const;
  // The same over the rows that are violations only.
  std::string get_violating_column_to_str(const std::string& name_column) const;
  // Whether the table holds a row that is a violation (the current tables list every loaded element).
  bool has_violation() const { return violation_count() > 0; }
  // The rows of the table that are violations.
  virtual std::size_t violation_count() const;
  // Whether one row of the table is a violation at the level searched.
  virtual bool is_violation_at(const RowView&) const { return true; }

  std::optional<DataTable> violation;
  bool exist = true;
  std::string name;
  std::optional<std::string> type_srs;  // the caller's type of situation; only the texts use it

 protected:
  virtual std::string in_str_current() = 0;

 private:
  std::string str_violation_;
};

// A regime that did not converge: one row NOT_MODELED = 1, name "-".
class NotModeled final : public BaseViolation {
 public:
  NotModeled();
  // The arguments are ignored: nothing is searched.
  void add(const ContingencyModel&, CalcNameDTN) override { add(); }
  void add();

 protected:
  std::string in_str_current() override { return "Режим не существует (расчет не сходится)."; }
};

// A kind that searches a model table with a selection of its control level.
class TypeViolation : public BaseViolation {
 public:
  struct Definition {
    std::string name;
    std::string table_name;
    std::vector<std::string> fields;
    std::vector<std::string> fields_values;
    std::string selection_ddtn;
    std::string selection_adtn;
    std::string long_time_permissible_name;
    std::string short_time_permissible_name;
  };

  explicit TypeViolation(Definition definition);

  void add(const ContingencyModel& model, CalcNameDTN permissible_load = CalcNameDTN::DDTN) override;
  // The permissible-value column at the level of the last search.
  const std::string& current_permissible_name() const;
  CalcNameDTN permissible_load() const { return permissible_load_; }
  bool is_violation_at(const RowView& row) const override;
  std::size_t violation_count() const override;
  const Definition& definition() const { return def_; }

 protected:
  virtual void add_current_class(const ContingencyModel& model) = 0;
  virtual void add_dname(const ContingencyModel& model);
  // The value columns rounded half to even to whole numbers, kept as floating values.
  void round_columns(const std::vector<std::string>& columns, int decimals = 0);
  void rename_key_column(const std::string& from);
  DataTable& table() { return *violation; }

  Definition def_;
  // The model rows of the found elements, in the order of the table's rows.
  std::vector<std::uint32_t> found_rows_;

 private:
  CalcNameDTN permissible_load_ = CalcNameDTN::DDTN;
  std::optional<bool> exist_table_;
};

// Each number of the column passed through `round`, kept as floating values (nulls stay null); a
// column of reals without nulls is read straight from its typed cells. A template: `round` runs for
// every cell of every found table.
template <class Round>
void round_real_column(DataTable& table, const std::string& name, const Round& round) {
  if (!table.contains(name)) return;
  const Column& values = table.column(name);
  if (values.type() == ColumnType::Float && values.null_count() == 0) {
    // The common case: the same values the general path gives.
    std::vector<double> rounded(values.size());
    for (std::size_t r = 0; r < values.size(); ++r) rounded[r] = round(values.float_at(r));
    table.replace_column(name, Column::from_reals(std::move(rounded)));
    return;
  }
  table.transform_column(name, [&round](const Value& value) -> Value {
    if (is_empty(value)) return value;
    return round(as_double(value));
  });
}

// A kind whose text is its title and one value text per element.
class FormattedViolation : public TypeViolation {
 public:
  using TypeViolation::TypeViolation;

 protected:
  virtual std::string format_row(const RowView& row) const = 0;
  virtual std::string get_violation_title() const = 0;
  // Rounds fields_values, adds the names and logs the count.
  void add_current_class(const ContingencyModel& model) override;
  std::string in_str_current() override;
};

// A cell as a formatter argument: absent when empty.
std::optional<double> number_cell(const RowView& row, const char* column);

}  // namespace velto::contingency
