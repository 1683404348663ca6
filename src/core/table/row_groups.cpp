/*
 * Turns key tuples into one integer per row and makes the distinct integers the groups. Each key
 * column is coded through a KeyIndex, the codes are joined like digits of a mixed-radix number,
 * and the result is renumbered densely so that it can index the list of first rows. The order of
 * groups comes from two choices made by the public functions: how the values of one column are
 * coded, and whether renumbering keeps numeric order or follows first appearance. Rows left out
 * carry a reserved code through all the steps.
 */
#include "core/table/row_groups.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <numeric>

namespace velto {
namespace {

// Marks a row without a group and, in CodeNumbers, an empty slot. Real codes must stay below it,
// which the overflow check in combined_groups ensures.
constexpr std::uint64_t kLeftOut = std::numeric_limits<std::uint64_t>::max();

// Dense numbers for 64-bit codes in order of first arrival (open addressing).
class CodeNumbers {
 public:
  explicit CodeNumbers(std::size_t expected) {
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, expected * 2)), kLeftOut);
  }

  std::uint64_t number_of(std::uint64_t code) {
    std::size_t slot = mixed(code) & (slots_.size() - 1);
    while (slots_[slot] != kLeftOut) {
      if (codes_[slots_[slot]] == code) return slots_[slot];
      slot = (slot + 1) & (slots_.size() - 1);
    }
    // The new code's number is its position in `codes_`, so the slot must be written before the
    // code is appended.
    slots_[slot] = codes_.size();
    codes_.push_back(code);
    if (codes_.size() * 2 > slots_.size()) grow();
    return codes_.size() - 1;
  }

  std::uint64_t count() const { return codes_.size(); }

 private:
  static std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
  }

  void grow() {
    slots_.assign(slots_.size() * 2, kLeftOut);
    for (std::uint64_t number = 0; number < codes_.size(); ++number) {
      std::size_t slot = mixed(codes_[number]) & (slots_.size() - 1);
      while (slots_[slot] != kLeftOut) slot = (slot + 1) & (slots_.size() - 1);
      slots_[slot] = number;
    }
  }

  std::vector<std::uint64_t> slots_;
  std::vector<std::uint64_t> codes_;
};

// Renumbers the codes densely, keeping their order or in order of first appearance; returns the
// number of distinct codes.
std::uint64_t densify(std::vector<std::uint64_t>& codes, bool keep_order) {
  // For the codes 7, 3, 7 first appearance gives 0, 1, 0 and keeping the order gives 1, 0, 1; both
  // return 2. Left-out rows keep their mark and are not counted.
  if (!keep_order) {
    CodeNumbers numbers(codes.size());
    for (auto& code : codes)
      if (code != kLeftOut) code = numbers.number_of(code);
    return numbers.count();
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> sorted;  // (code, row)
  sorted.reserve(codes.size());
  for (std::size_t r = 0; r < codes.size(); ++r)
    if (codes[r] != kLeftOut) sorted.emplace_back(codes[r], r);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The number rises only where the sorted code changes, so equal codes share it and their order
    // among themselves does not matter.
    if (i > 0 && sorted[i].first != sorted[i - 1].first) ++number;
    codes[sorted[i].second] = number;
  }
  return sorted.empty() ? 0 : number + 1;
}

// Dense codes of one column's cells: in order of first appearance, or of ascending values, or
// of descending values with nulls still last.
enum class CodeOrder { Appearance, Ascending, Descending };

std::vector<std::uint64_t> column_codes(const Column& column, std::size_t rows, bool skip_nulls, CodeOrder order,
                                        std::uint64_t& count) {
  // The index numbers the values by first appearance. For the other orders only one row per
  // distinct value is sorted, and the row codes are then translated through `rank`.
  KeyIndex index({&column});
  std::vector<std::uint64_t> codes(rows, kLeftOut);
  for (std::size_t r = 0; r < rows; ++r)
    if (!skip_nulls || !column.is_null(r)) codes[r] = index.insert(r);
  count = index.group_count();
  if (order == CodeOrder::Appearance) return codes;

  std::vector<std::size_t> sorted(index.group_count());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    return column.compare_at(index.first_row(a), index.first_row(b)) < 0;
  });
  // Nulls form at most one group, which sorts last.
  const bool null_group = !sorted.empty() && column.is_null(index.first_row(sorted.back()));
  const std::size_t values = sorted.size() - (null_group ? 1 : 0);
  std::vector<std::uint64_t> rank(sorted.size());
  for (std::size_t position = 0; position < sorted.size(); ++position) {
    const bool reversed = order == CodeOrder::Descending && position < values;
    // Only the values are reversed, not the null group: three values and a null at positions 0, 1,
    // 2, 3 get the ranks 2, 1, 0, 3.
    rank[sorted[position]] = reversed ? values - 1 - position : position;
  }
  for (auto& code : codes)
    if (code != kLeftOut) code = rank[code];
  return codes;
}

// Groups of the combined codes of the keys, the first key most significant.
RowGroups combined_groups(const KeyColumns& keys, std::size_t row_count, bool skip_null_keys,
                          const std::vector<CodeOrder>& key_orders, bool ordered_codes) {
  RowGroups groups;
  if (keys.empty()) {
    // Without keys all rows share group 0, but a table without rows has no group at all.
    groups.group_of_row.assign(row_count, 0);
    if (row_count) groups.first_rows = {0};
    return groups;
  }
  // The combined codes are renumbered densely whenever the next key would overflow them.
  std::uint64_t count = 0;
  std::vector<std::uint64_t> combined = column_codes(*keys.front(), row_count, skip_null_keys, key_orders.front(), count);
  for (std::size_t k = 1; k < keys.size(); ++k) {
    std::uint64_t key_count = 0;
    const std::vector<std::uint64_t> codes = column_codes(*keys[k], row_count, skip_null_keys, key_orders[k], key_count);
    // The largest combined code is count * key_count - 1, so the product must stay below kLeftOut.
    // Renumbering brings `count` down to the number of distinct codes, at most one per row. A
    // `key_count` of 0 means that every row was left out, and the test keeps it from being a
    // divisor.
    if (key_count && count > (kLeftOut - 1) / key_count) count = densify(combined, ordered_codes);
    // As a code is less than `key_count`, comparing the combined numbers compares the keys in
    // turn: with key_count 3 the codes 2 and 1 give 2 * 3 + 1 = 7, above any row whose first code
    // is 1. A null skipped in one key leaves out the whole row.
    for (std::size_t r = 0; r < row_count; ++r)
      combined[r] = combined[r] == kLeftOut || codes[r] == kLeftOut ? kLeftOut : combined[r] * key_count + codes[r];
    count *= key_count;
  }
  // Not every combination of codes occurs, so several keys leave gaps that would become groups
  // without rows. The codes of a single key are dense already and in the wanted order.
  if (keys.size() > 1) count = densify(combined, ordered_codes);

  groups.first_rows.assign(count, kNoRow);
  groups.group_of_row.resize(row_count);
  for (std::size_t r = 0; r < row_count; ++r) {
    if (combined[r] == kLeftOut) {
      groups.group_of_row[r] = kNoRow;
      continue;
    }
    const auto group = static_cast<std::size_t>(combined[r]);
    groups.group_of_row[r] = group;
    if (groups.first_rows[group] == kNoRow) groups.first_rows[group] = r;
  }
  return groups;
}

}  // namespace

RowGroups group_rows(const KeyColumns& keys, std::size_t row_count, bool skip_null_keys, GroupOrder order) {
  // FirstRow and KeyAppearance code the columns alike and differ in the renumbering. For the rows
  // (a, x), (b, y), (a, y) the combined codes are 0, 3, 1: FirstRow numbers them 0, 1, 2, and
  // KeyAppearance, keeping their order, 0, 2, 1.
  const CodeOrder codes = order == GroupOrder::Ascending ? CodeOrder::Ascending : CodeOrder::Appearance;
  return combined_groups(keys, row_count, skip_null_keys, std::vector<CodeOrder>(keys.size(), codes),
                         order != GroupOrder::FirstRow);
}

RowGroups group_rows_sorted(const KeyColumns& keys, std::size_t row_count, const std::vector<bool>& descending) {
  // Keys beyond the end of `descending` are ascending. No row is left out for a null, so each one
  // has a place in the sorted order.
  std::vector<CodeOrder> orders;
  for (std::size_t k = 0; k < keys.size(); ++k)
    orders.push_back(k < descending.size() && descending[k] ? CodeOrder::Descending : CodeOrder::Ascending);
  return combined_groups(keys, row_count, false, orders, true);
}

}  // namespace velto
