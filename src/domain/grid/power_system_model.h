#pragma once
// What grid code needs of a calculation model: its file extension and six of its tables, with the
// reads and writes the recognition of model graphs uses. The RastrWin3 model installs an adapter.

#include <optional>
#include <string>

#include "core/table/data_table.h"
#include "core/value/value.h"

namespace velto::grid {

// Load modes of set_df (RastrWin3's join, load, update and merge).
enum class ImportMode : int { JOIN = 0, DOWNLOAD = 1, UPDATE = 2, MERGE = 3 };

class TableAccessor {
 public:
  virtual ~TableAccessor() = default;
  // The largest key value of the table.
  virtual Value max_key() const = 0;
  // The listed fields (a comma list) of the selected rows; none when no row is selected.
  virtual std::optional<DataTable> get_df(const std::string& fields, const std::string& selection) = 0;
  // Writes the table's columns into the model table in the mode; the package's answer.
  virtual long set_df(const DataTable& table, ImportMode type_) = 0;
  // "sum", "max", "min" or "val" of a field over a selection.
  virtual Value get_calc_by_fun(const std::string& field, const std::string& selection, const std::string& fun) = 0;
};

// The tables "node", "vetv", "area", "area2", "darea" and "ngroup".
class TableSet {
 public:
  virtual ~TableSet() = default;
  virtual TableAccessor& node() = 0;
  virtual TableAccessor& vetv() = 0;
  virtual TableAccessor& na() = 0;
  virtual TableAccessor& npa() = 0;
  virtual TableAccessor& no() = 0;
  virtual TableAccessor& nga() = 0;
};

class PowerSystemModel {
 public:
  virtual ~PowerSystemModel() = default;
  // The model file's extension without the point ("rg2", "rst").
  virtual std::string extension() const = 0;
  virtual TableSet& tb() = 0;
};

}  // namespace velto::grid
