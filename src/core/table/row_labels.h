#pragma once
// Row labels ("index") of a table: in each of one or more levels one label per row, and an
// optional name per level (empty text for none). Labels travel with their rows through filters
// and sorts. By default a table has the range 0..n-1 in one unnamed level, held without storage.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/table/column.h"
#include "core/value/value.h"

namespace velto {

class RowLabels {
 public:
  // The empty range.
  RowLabels() = default;
  static RowLabels range(std::size_t rows, std::string name = {});
  // Explicit levels of equal length; names default to empty texts.
  static RowLabels from_levels(std::vector<Column> levels, std::vector<std::string> names = {});

  std::size_t size() const { return size_; }
  // 1 for a range.
  std::size_t level_count() const { return is_range() ? 1 : levels_.size(); }
  bool is_range() const { return levels_.empty(); }

  Value label(std::size_t row, std::size_t level = 0) const;
  // The labels of one row, one per level.
  Row labels_of(std::size_t row) const;
  // The labels of one level (a range is materialised as an Int column).
  Column level(std::size_t level) const;
  // The labels of one level at the given rows (kNoRow gives a null).
  Column take_level(std::size_t level, std::span<const std::size_t> rows) const;
  // The stored labels of one level without a copy; null for a range.
  const Column* stored_level(std::size_t level) const { return is_range() ? nullptr : &levels_.at(level); }

  const std::string& level_name(std::size_t level) const { return names_.at(level); }
  const std::vector<std::string>& level_names() const { return names_; }
  void set_level_names(std::vector<std::string> names);
  // Position of the level with that name (the first when several share it).
  std::optional<std::size_t> level_position(std::string_view name) const;

  // The labels of the given rows, in that order (a leading run 0..k-1 of a range stays a range).
  RowLabels take(std::span<const std::size_t> rows) const;
  // Appends one row: nothing to give for a range, one label per level otherwise.
  void append(const Row& labels = {});
  void reserve(std::size_t rows);

  // Equal names and equal labels; a range equals explicit Int labels 0..n-1.
  friend bool operator==(const RowLabels& a, const RowLabels& b);

 private:
  std::size_t size_ = 0;
  std::vector<Column> levels_;
  std::vector<std::string> names_{std::string()};
};

}  // namespace velto
