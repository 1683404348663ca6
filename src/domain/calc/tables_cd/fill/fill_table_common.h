#pragma once
// The per-model table of one kind of controlled elements, gathered in the model's process: one
// column per controlled element (labelled by its key), the constant rows first (names and
// permissible values) and then one block of rows per converged situation. The rows carry four label
// levels: "Тип СРС", "Наименование СРС", "Номер СРС", "Наименование параметров". The situations'
// rows may be taken out for storage as they come, so that a large study is never held whole.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/table/data_table.h"
#include "domain/calc/tables_cd/index_names.h"
#include "vocabulary/constants/calc_constants.h"

namespace velto {
namespace rastr {
class RastrModel;
class ManagerDataRM;
}  // namespace rastr

// The four row label levels of a table of controlled elements, in order.
inline constexpr std::array<std::string_view, 4> NAMES_INDEX{tables_cd::kLevelTypeSrs, tables_cd::kLevelNameSrs,
                                                             tables_cd::kLevelNumberSrs, tables_cd::kLevelParameters};

// What a gathering class reads: its tag, the model table, the fields read once and per situation
// (comma lists) and its selection.
struct FillTableSpec {
  std::string_view tag;
  std::string_view table_name;
  std::string_view fields_const;
  std::string_view fields_var;
  std::string_view setsel = "all_control";
};

class FillTableCommonFromRM {
 public:
  virtual ~FillTableCommonFromRM();
  FillTableCommonFromRM(const FillTableCommonFromRM&) = delete;
  FillTableCommonFromRM& operator=(const FillTableCommonFromRM&) = delete;

  std::string_view tag() const { return spec_.tag; }
  std::string_view table_name() const { return spec_.table_name; }
  std::string_view fields_const() const { return spec_.fields_const; }
  std::string_view fields_var() const { return spec_.fields_var; }
  const std::string& setsel() const { return setsel_; }

  // The table; nothing when the selection found no element.
  const std::optional<DataTable>& data() const { return data_; }
  // True when the table exists and is not empty.
  explicit operator bool() const { return data_ && !data_->empty(); }
  // True when at least one situation was added (also when its rows were taken since).
  bool has_situations() const { return situations_added_; }
  // Cells of the situations' rows held now.
  std::size_t situation_cells() const;
  // The rows to store: the constant rows and the situations' rows the first time, the situations'
  // rows added since the last call afterwards. The situations' rows are forgotten.
  DataTable take_rows_to_store();

  // Appends the rows of one situation; nothing for an object without a table.
  virtual void add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                        const std::string& type_srs) = 0;

 protected:
  // `setsel` replaces the class's selection when given.
  FillTableCommonFromRM(const FillTableSpec& spec, std::optional<std::string> setsel);

  // The fields read once, or per situation, of the selected elements; nothing when none is selected.
  std::optional<DataTable> read_const(rastr::RastrModel& rm) const;
  std::optional<DataTable> read_var(rastr::RastrModel& rm) const;
  // The element stores of the model (its own when it keeps them, else read once for this object).
  const rastr::ManagerDataRM& stores(rastr::RastrModel& rm);
  // The display names of the frame's elements by their keys (s_key of a branch, ny of a node) in
  // the element store of the class's table; "" for an element the store lacks.
  Column element_names(rastr::RastrModel& rm, const DataTable& frame, std::string_view key_column);

  // One row of the table: its parameter name and one value per element, in column order.
  struct ParameterRow {
    std::string parameter;
    Row values;
  };
  // Starts the table with the element keys (column labels) and the constant rows.
  void init_table(std::vector<Value> keys, const std::vector<ParameterRow>& constant_rows);
  // The values of one frame column aligned on the element columns by the frame's key column; an
  // element the frame lacks gets a null. `convert` is applied to every value found.
  template <class Convert>
  Row aligned(const DataTable& frame, std::string_view key_column, std::string_view value_column,
              Convert convert) const {
    Row row(element_count());
    const std::size_t key_position = frame.position(ColumnKey(std::string(key_column)));
    const std::size_t value_position = frame.position(ColumnKey(std::string(value_column)));
    for (std::size_t r = 0; r < frame.row_count(); ++r) {
      const auto column = element_position(frame.at(r, key_position));
      if (column) row[*column] = convert(frame.at(r, value_position));
    }
    return row;
  }
  // Appends the rows of one situation in order. A number that no regime could show (not finite or
  // absurdly large) is refused, so here and in the constant rows: reported with the situation and the
  // element, left empty.
  void append_situation(const std::string& type_srs, const std::string& name_srs, const std::string& srs_id,
                        const std::vector<ParameterRow>& rows);

  std::size_t element_count() const { return keys_.size(); }
  // The row's values with the numbers that are not plausible left empty, each one reported.
  Row checked_values(const ParameterRow& row, const std::string& srs_id) const;
  std::optional<std::size_t> element_position(const Value& key) const;

 private:
  FillTableSpec spec_;
  std::string setsel_;
  std::optional<DataTable> data_;
  std::size_t constant_rows_ = 0;
  bool situations_added_ = false;
  bool constant_rows_taken_ = false;
  std::vector<Value> keys_;
  std::vector<std::string> names_;  // the names row, for the messages
  std::unordered_map<std::string, std::size_t> position_by_key_;
  std::unique_ptr<rastr::ManagerDataRM> own_stores_;
};

// The text by which an element key is matched: a text as it is, a whole number in decimal.
std::string cd_element_key_text(const Value& key);
// A cell brought to `decimals` places (half to even); a null or non-number stays null, a number that
// is not finite stays as it is for the table to refuse.
Value cd_rounded(const Value& value, int decimals);

}  // namespace velto
