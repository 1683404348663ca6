#pragma once
// One short-circuit pivot sheet built from a results frame. A table kind is a stateless object with
// its settings as virtual getters; create_pivot asks for its steps in a fixed order:
//   get_next_number, data_revision, get_row_fields*, order_rows_for_pivot*, get_pivot_fields_data*,
//   get_name_sheet_pivot*, get_name_pivot, column_fields, page_fields, data_in_rows,
//   pivot_index_sort*, manual_order_row_fields*, round_data, get_name_sheet_data, get_title*.
// The steps marked * are asked from the context object when one is given (an equipment table with
// state of its own), otherwise from the kind itself.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/office/pivot_task_config.h"
#include "core/table/data_table.h"

namespace velto::tkz {

using PivotDataFields = std::vector<std::pair<std::string, std::string>>;

class BaseTableTKZ {
 public:
  static constexpr int PRECISION_DEFAULT = 1;

  virtual ~BaseTableTKZ() = default;

  // Settings.
  virtual std::map<std::string, int> precision() const { return {}; }
  virtual std::map<std::string, int> precision_default() const;
  virtual std::string name_sheet_data() const { return {}; }
  virtual std::string name_sheet_pivot() const { return {}; }
  virtual std::string name_pivot() const { return {}; }
  virtual std::vector<std::string> column_fields_base() const;
  virtual std::vector<std::string> node_row_fields() const;
  virtual std::vector<std::string> page_fields() const;
  virtual PivotDataFields pivot_fields_data() const { return {}; }
  virtual bool data_in_rows() const { return false; }
  virtual bool pivot_index_sort() const { return true; }
  virtual std::set<std::string> manual_order_row_fields() const { return {}; }
  virtual std::set<std::string> row_fields_sort_desc() const { return {}; }
  // The log line of create_pivot.
  virtual std::string description() const { return "Создание сводной таблицы ТКЗ"; }
  // The title with "{num}" for the table number.
  virtual std::string default_title() const { return "Таблица {num} – Результаты расчетов токов КЗ."; }

  // The running count of the tables this kind has begun, for the life of the process.
  virtual int& sheet_counter() const;

  // Steps.
  int get_next_number() const { return ++sheet_counter(); }
  virtual DataTable data_revision(DataTable data) const { return data; }
  virtual std::vector<std::string> get_row_fields(const DataTable& data) const;
  // Stable sort by the row fields outside manual_order_row_fields, descending for row_fields_sort_desc;
  // unchanged when manual_order_row_fields is empty.
  virtual DataTable order_rows_for_pivot(const DataTable& data, const std::vector<std::string>& row_fields) const;
  virtual PivotDataFields get_pivot_fields_data() const { return pivot_fields_data(); }
  virtual std::string get_name_sheet_pivot() const { return name_sheet_pivot(); }
  virtual std::string get_name_pivot() const { return name_pivot(); }
  virtual std::vector<std::string> column_fields(const DataTable& /*data*/) const { return column_fields_base(); }
  virtual std::string get_name_sheet_data() const { return name_sheet_data(); }
  virtual std::string get_title(int num = 1) const;

  // The decimals of a column: precision, else precision_default, else PRECISION_DEFAULT.
  int precision_of(const std::string& column) const;
  // A copy with every real column rounded half to even to its decimals.
  DataTable round_data(const DataTable& data) const;
  // The fields that are columns of data with a value other than VALUE_DEFAULT, in order.
  static std::vector<std::string> delete_empty_fields(const DataTable& data, const std::vector<std::string>& fields);

  // Builds one pivot sheet into the workbook (created or extended); gives the method used, none when the
  // revised frame has no rows.
  std::optional<PivotMethod> create_pivot(const DataTable& data, const std::filesystem::path& path_excel,
                                          const BaseTableTKZ* context = nullptr,
                                          std::optional<PivotMethod> pivot_method = std::nullopt,
                                          bool save_source_data = false,
                                          const std::optional<std::string>& title_table = std::nullopt) const;
};

}  // namespace velto::tkz
