/*
 * Keeps row labels in one of two forms: stored columns, or a range whose labels are computed from
 * the row numbers. Having no stored levels is what marks a range, so the methods branch on that
 * before they touch a column. The row count is kept apart from the levels because a range has
 * nothing else to tell it. There is one name per level, and a range counts as one level; the
 * factories and the renaming method keep this rule, and comparison relies on it.
 */
#include "core/table/row_labels.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

#include "core/error/error.h"

namespace velto {

RowLabels RowLabels::range(std::size_t rows, std::string name) {
  RowLabels labels;
  labels.size_ = rows;
  labels.names_ = {std::move(name)};
  return labels;
}

RowLabels RowLabels::from_levels(std::vector<Column> levels, std::vector<std::string> names) {
  // An object without stored levels would be read as a range, so an empty list is refused instead
  // of losing the labels.
  if (levels.empty()) throw ValueError("Метки строк должны иметь хотя бы один уровень");
  const std::size_t rows = levels.front().size();
  for (const auto& level : levels)
    if (level.size() != rows)
      throw ValueError(fmt::format("Уровни меток строк разной длины: {} и {}", rows, level.size()));
  // An empty list stands for unnamed levels and is filled with one empty name each; any other list
  // must match the number of levels.
  if (names.empty()) names.resize(levels.size());
  if (names.size() != levels.size())
    throw ValueError(fmt::format("Имён уровней {}, а уровней меток {}", names.size(), levels.size()));
  RowLabels labels;
  labels.size_ = rows;
  labels.levels_ = std::move(levels);
  labels.names_ = std::move(names);
  return labels;
}

Value RowLabels::label(std::size_t row, std::size_t level) const {
  if (row >= size_) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, size_));
  // A range has only level 0, and its label is the row number itself.
  if (is_range()) {
    if (level != 0) throw IndexError(fmt::format("Нет уровня меток строк {}", level));
    return static_cast<std::int64_t>(row);
  }
  return levels_.at(level)[row];
}

Row RowLabels::labels_of(std::size_t row) const {
  Row out;
  out.reserve(level_count());
  for (std::size_t level = 0; level < level_count(); ++level) out.push_back(label(row, level));
  return out;
}

Column RowLabels::level(std::size_t level) const {
  // Stored labels are returned as a copy; the labels of a range are built anew on each call.
  if (!is_range()) return levels_.at(level);
  if (level != 0) throw IndexError(fmt::format("Нет уровня меток строк {}", level));
  std::vector<std::int64_t> labels(size_);
  std::iota(labels.begin(), labels.end(), std::int64_t{0});
  return Column::from_integers(std::move(labels));
}

void RowLabels::set_level_names(std::vector<std::string> names) {
  if (names.size() != level_count())
    throw ValueError(fmt::format("Имён уровней {}, а уровней меток {}", names.size(), level_count()));
  names_ = std::move(names);
}

std::optional<std::size_t> RowLabels::level_position(std::string_view name) const {
  // Unnamed levels hold an empty text, so searching for an empty name finds the first of them.
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names_.begin());
}

Column RowLabels::take_level(std::size_t level, std::span<const std::size_t> rows) const {
  if (!is_range()) return levels_.at(level).take(rows);
  if (level != 0) throw IndexError(fmt::format("Нет уровня меток строк {}", level));
  std::vector<std::int64_t> labels;
  labels.reserve(rows.size());
  bool any_missing = false;
  for (const std::size_t row : rows) {
    // kNoRow is let through as a request for a null; any other row number past the end is an
    // error.
    if (row != kNoRow && row >= size_) throw IndexError(fmt::format("Строка {} вне таблицы из {} строк", row, size_));
    any_missing = any_missing || row == kNoRow;
    labels.push_back(static_cast<std::int64_t>(row));
  }
  // The collected integers serve only when no row is missing, since kNoRow was cast into them as a
  // number too. Otherwise the column is built again cell by cell: the rows 2, kNoRow, 0 give 2,
  // null, 0.
  if (!any_missing) return Column::from_integers(std::move(labels));
  Column out(ColumnType::Int);
  for (const std::size_t row : rows) out.push_back(row == kNoRow ? Value{} : Value(static_cast<std::int64_t>(row)));
  return out;
}

RowLabels RowLabels::take(std::span<const std::size_t> rows) const {
  if (is_range()) {
    // A range can only stand for labels counted from 0. The rows 0, 1, 2 give a range of three,
    // while 1, 2 must become a stored column to keep the labels 1 and 2. An empty selection passes
    // the loop and gives an empty range.
    bool leading_run = true;
    for (std::size_t i = 0; i < rows.size() && leading_run; ++i) leading_run = rows[i] == i;
    if (leading_run) return range(rows.size(), names_.front());
    return from_levels({take_level(0, rows)}, names_);
  }
  std::vector<Column> levels;
  levels.reserve(levels_.size());
  for (const auto& level : levels_) levels.push_back(level.take(rows));
  RowLabels out = from_levels(std::move(levels), names_);
  out.size_ = rows.size();
  return out;
}

void RowLabels::append(const Row& labels) {
  if (is_range()) {
    if (!labels.empty()) throw ValueError("Метки строк по умолчанию не задаются при добавлении строки");
  } else {
    // The count is checked before the first push, so a wrong number of labels leaves the levels at
    // equal length.
    if (labels.size() != levels_.size())
      throw ValueError(fmt::format("Меток строки {}, а уровней меток {}", labels.size(), levels_.size()));
    for (std::size_t i = 0; i < levels_.size(); ++i) levels_[i].push_back(labels[i]);
  }
  // For a range this is the whole append: the new row's label is the old size.
  ++size_;
}

void RowLabels::reserve(std::size_t rows) {
  // A range has no levels to loop over, so nothing is reserved for it.
  for (auto& level : levels_) level.reserve(rows);
}

bool operator==(const RowLabels& a, const RowLabels& b) {
  if (a.size_ != b.size_ || a.names_ != b.names_) return false;
  if (a.is_range() && b.is_range()) return true;
  // Equal name lists imply equal level counts, so `b` has every level asked for here. When one
  // side is a range, level() writes out its numbers and they are compared with the stored labels.
  for (std::size_t level = 0; level < a.level_count(); ++level)
    if (!(a.level(level) == b.level(level))) return false;
  return true;
}

}  // namespace velto
