/*
 * Builds, compares and hashes column headings as lists of cell values. The methods that reshape a
 * key work on a copy and leave the original unchanged. Equality rests on starts_with, and the hash
 * has to agree with it.
 */
#include "core/table/column_key.h"

#include "core/table/value_order.h"

namespace velto {
namespace {

bool is_blank(const Value& v) { return is_empty(v) || (is_text(v) && std::get<std::string>(v).empty()); }

}  // namespace

std::string ColumnKey::name() const { return parts_.empty() ? std::string() : as_text(parts_.front()); }

std::string ColumnKey::text() const {
  // Only trailing blanks are dropped, and the first part always stays: a, 2025 and an empty text
  // give "(a, 2025)", while a and an empty text give plain "a".
  std::size_t shown = parts_.size();
  while (shown > 1 && is_blank(parts_[shown - 1])) --shown;
  if (shown <= 1) return name();
  std::string out = "(";
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) out += ", ";
    out += as_text(parts_[i]);
  }
  return out + ")";
}

// A key that already has that many levels or more comes back unchanged.
ColumnKey ColumnKey::padded(std::size_t levels) const {
  ColumnKey out = *this;
  while (out.parts_.size() < levels) out.parts_.emplace_back(std::string());
  return out;
}

// An empty prefix matches any key.
bool ColumnKey::starts_with(const ColumnKey& prefix) const {
  if (prefix.size() > size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (!values_equal(parts_[i], prefix.parts_[i])) return false;
  return true;
}

// level must be below size(), as erasing at the end is undefined.
ColumnKey ColumnKey::without(std::size_t level) const {
  ColumnKey out = *this;
  out.parts_.erase(out.parts_.begin() + static_cast<std::ptrdiff_t>(level));
  return out;
}

ColumnKey ColumnKey::inserted(std::size_t level, Value part) const {
  ColumnKey out = *this;
  out.parts_.insert(out.parts_.begin() + static_cast<std::ptrdiff_t>(level), std::move(part));
  return out;
}

bool operator==(const ColumnKey& a, const ColumnKey& b) { return a.size() == b.size() && a.starts_with(b); }

// The length decides only when all common parts tie, so ("a") comes before ("a", 1).
int compare_keys(const ColumnKey& a, const ColumnKey& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (const int c = compare_values(a[i], b[i])) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Equal keys must hash alike, so hash_value has to agree with values_equal, for instance on 1 and
// 1.0.
std::size_t ColumnKeyHash::operator()(const ColumnKey& key) const {
  std::size_t seed = key.size();
  for (const auto& part : key.parts()) seed = hash_combine(seed, hash_value(part));
  return seed;
}

}  // namespace velto
