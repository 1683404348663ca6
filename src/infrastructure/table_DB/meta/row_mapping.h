#pragma once
// One stored row as a mapping from column title to value, and a read-only view that lets the
// row models read such a mapping, a std::map or one row of a DataTable alike.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table/data_table.h"
#include "core/value/value.h"

namespace velto {

// Column title → value, in column order (the row form of SaveInfo::add).
using RowMapping = std::vector<std::pair<std::string, Value>>;

class MappingView {
 public:
  // No mapping: every column is absent.
  MappingView() = default;
  MappingView(const RowMapping& mapping) : mapping_(&mapping) {}                   // NOLINT: a view
  MappingView(const std::map<std::string, Value>& mapping) : map_(&mapping) {}     // NOLINT
  MappingView(const RowView& row) : row_(row) {}                                   // NOLINT

  // The value of the column; an empty value when the column is absent or null (a real that is
  // not a number counts as null).
  Value get(std::string_view column) const;

 private:
  const RowMapping* mapping_ = nullptr;
  const std::map<std::string, Value>* map_ = nullptr;
  std::optional<RowView> row_;
};

}  // namespace velto
