#pragma once
// The heading of one column: one part per heading level, outermost first. A table with plain
// names has one level, so a key is usually one text ("Год"); pivots and spread tables have
// several ({"i_max", 2025, "зима"}). Parts are cell values, so that a year moved from the row
// labels into the headings stays a number and sorts as one.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/value/value.h"

namespace velto {

class ColumnKey {
 public:
  ColumnKey() = default;
  ColumnKey(const char* name) : parts_{Value(std::string(name))} {}
  ColumnKey(std::string name) : parts_{Value(std::move(name))} {}
  ColumnKey(std::initializer_list<Value> parts) : parts_(parts) {}
  explicit ColumnKey(std::vector<Value> parts) : parts_(std::move(parts)) {}

  std::size_t size() const { return parts_.size(); }
  bool empty() const { return parts_.empty(); }
  const Value& operator[](std::size_t level) const { return parts_[level]; }
  const std::vector<Value>& parts() const { return parts_; }

  // Text of the outermost part.
  std::string name() const;
  // Readable text: the single part, or "(a, b)" for several (trailing empty parts left out).
  std::string text() const;

  // The key filled up with empty texts to the given number of levels.
  ColumnKey padded(std::size_t levels) const;
  // True when this key's leading parts equal the given parts.
  bool starts_with(const ColumnKey& prefix) const;
  // The key without the part at `level`.
  ColumnKey without(std::size_t level) const;
  // The key with `part` inserted before `level` (at the end when level == size()).
  ColumnKey inserted(std::size_t level, Value part) const;
  // The key with `part` appended as a new innermost level.
  ColumnKey appended(Value part) const { return inserted(parts_.size(), std::move(part)); }

  // Parts equal under the order of cell values (1 equals 1.0).
  friend bool operator==(const ColumnKey& a, const ColumnKey& b);

 private:
  std::vector<Value> parts_;
};

// Orders keys part by part under the order of cell values (shorter keys first on a tie).
int compare_keys(const ColumnKey& a, const ColumnKey& b);

struct ColumnKeyHash {
  std::size_t operator()(const ColumnKey& key) const;
};

}  // namespace velto
