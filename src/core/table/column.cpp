#include "core/table/column.h"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "core/error/error.h"
#include "core/table/value_order.h"

namespace velto {
namespace {

std::string describe(const Value& v) {
  if (is_text(v)) return "'" + std::get<std::string>(v) + "'";
  return is_empty(v) ? std::string("None") : as_text(v);
}

Value converted(const Value& v, ColumnType type) {
  if (is_empty(v)) return v;
  switch (type) {
    case ColumnType::Int: return as_int(v);
    case ColumnType::Float: return as_double(v);
    case ColumnType::Bool: return as_bool(v);
    case ColumnType::Text: return as_text(v);
  }
  return v;
}

}  // namespace

Column::Column(ColumnType type) : type_(type), undecided_(false) {}

Column::Column(ColumnType type, std::vector<Value> values) : type_(type), undecided_(false) {
  values_ = std::move(values);
  if (type_ == ColumnType::Text) return;
  for (auto& v : values_) {
    const auto kind = type_of_value(v);
    if (!kind || *kind == type_) continue;
    if (type_ == ColumnType::Float && *kind == ColumnType::Int) {
      v = static_cast<double>(std::get<std::int64_t>(v));
      continue;
    }
    throw TypeError(fmt::format("Значение {} не подходит для колонки типа {}", describe(v), column_type_name(type_)));
  }
}

Column Column::from_values(std::vector<Value> values) {
  std::optional<ColumnType> kind;
  for (const auto& v : values) {
    if (const auto t = type_of_value(v)) kind = kind ? common_type(*kind, *t) : *t;
  }
  if (!kind) {
    Column column;
    column.values_ = std::move(values);
    return column;
  }
  return Column(*kind, std::move(values));
}

const Value& Column::at(std::size_t row) const {
  if (row >= values_.size())
    throw IndexError(fmt::format("Строка {} вне колонки из {} строк", row, values_.size()));
  return values_[row];
}

void Column::widen_for(ColumnType incoming) {
  if (undecided_) {
    type_ = incoming;
    undecided_ = false;
    return;
  }
  if (incoming == type_) return;
  const ColumnType widened = common_type(type_, incoming);
  if (widened == type_) return;
  if (widened == ColumnType::Float) {
    for (auto& v : values_)
      if (const auto* i = std::get_if<std::int64_t>(&v)) v = static_cast<double>(*i);
  }
  type_ = widened;
}

Value Column::fitted(Value value) const {
  if (type_ == ColumnType::Float)
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  return value;
}

void Column::push_back(Value value) {
  if (const auto kind = type_of_value(value)) widen_for(*kind);
  values_.push_back(fitted(std::move(value)));
}

void Column::set(std::size_t row, Value value) {
  if (row >= values_.size())
    throw IndexError(fmt::format("Строка {} вне колонки из {} строк", row, values_.size()));
  if (const auto kind = type_of_value(value)) widen_for(*kind);
  values_[row] = fitted(std::move(value));
}

std::size_t Column::null_count() const {
  return static_cast<std::size_t>(std::count_if(values_.begin(), values_.end(), [](const Value& v) { return is_empty(v); }));
}

Column Column::empty_like() const {
  Column column;
  column.type_ = type_;
  column.undecided_ = undecided_;
  return column;
}

Column Column::take(std::span<const std::size_t> rows) const {
  Column column = empty_like();
  column.values_.reserve(rows.size());
  for (const std::size_t row : rows) column.values_.push_back(row == kNoRow ? Value{} : values_.at(row));
  return column;
}

Column Column::astype(ColumnType type) const {
  std::vector<Value> out;
  out.reserve(values_.size());
  for (const auto& v : values_) out.push_back(converted(v, type));
  return Column(type, std::move(out));
}

Column Column::map(const std::function<Value(const Value&)>& fn) const {
  std::vector<Value> out;
  out.reserve(values_.size());
  for (const auto& v : values_) out.push_back(fn(v));
  return from_values(std::move(out));
}

std::vector<Value> Column::distinct_values() const {
  std::vector<Value> out;
  std::unordered_set<Value, ValueHash, ValueEqual> seen;
  for (const auto& v : values_) {
    if (is_empty(v)) continue;
    if (seen.insert(v).second) out.push_back(v);
  }
  return out;
}

bool operator==(const Column& a, const Column& b) {
  if (a.type_ != b.type_ || a.values_.size() != b.values_.size()) return false;
  return std::equal(a.values_.begin(), a.values_.end(), b.values_.begin(), values_identical);
}

}  // namespace velto
