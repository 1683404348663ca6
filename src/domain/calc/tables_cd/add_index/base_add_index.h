#pragma once
// Index columns added to a table of controlled elements before it is written: a frame joined to the
// table's row labels by the label levels the frame shares, its other columns becoming new levels in
// front of "Наименование параметров".

#include <string>

#include "core/fs/yaml_node.h"
#include "core/table/data_table.h"

namespace velto {

class BaseAddIndex {
 public:
  virtual ~BaseAddIndex() = default;

  // Adds the index columns of this kind to `data` (in place); `name_table` is the stored table's
  // name and `data_panel` the values of the panel "Расчёты в табличном виде".
  virtual void add(DataTable& data, const std::string& name_table, const yaml::Node& data_panel) = 0;

  // Joins `frame` to the row labels of `data` on the columns both hold (in label order). Rows of
  // `frame` that share a key are first collapsed into one (distinct values joined by ", ", with a
  // warning); a key that still meets several rows, or a changed number of rows, is a ValueError
  // naming the keys. Missing texts of the joined columns become "-". Without a common column the
  // labels stay as they are.
  static void merge_with_multi_index(DataTable& data, const DataTable& frame);
};

}  // namespace velto
