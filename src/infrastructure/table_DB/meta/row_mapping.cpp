/*
 * Looks up one column by title in whichever of three row forms the view was built from.
 */
#include "infrastructure/table_DB/meta/row_mapping.h"

#include <cmath>

namespace velto {
namespace {

Value without_nan(Value value) {
  if (const auto* real = std::get_if<double>(&value); real && std::isnan(*real)) return {};
  return value;
}

}  // namespace

Value MappingView::get(std::string_view column) const {
  if (mapping_) {
    // A linear search: if a title occurs twice, the first entry wins, even when its value is not a
    // number and so reads as empty.
    for (const auto& [title, value] : *mapping_)
      if (title == column) return without_nan(value);
    return {};
  }
  if (map_) {
    const auto found = map_->find(std::string(column));
    return found == map_->end() ? Value{} : without_nan(found->second);
  }
  if (row_) {
    const auto position = row_->table().find(ColumnKey(std::string(column)));
    return position ? without_nan((*row_)[*position]) : Value{};
  }
  return {};
}

}  // namespace velto
