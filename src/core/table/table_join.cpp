/*
 * Joins two tables by hashing no cells itself: a key index groups the rows of one side, and the
 * rows of the other look up their group. The outcome is two equally long lists of row numbers, one
 * per side, from which the result columns are taken. A right join swaps the roles of the sides and
 * swaps the lists back afterwards. Headings are settled last: shared key columns are merged, and
 * other clashing names get suffixes.
 */
#include "core/table/table_join.h"

#include <fmt/format.h>

#include "core/error/error.h"
#include "core/table/key_index.h"
#include "core/table/table_columns.h"

namespace velto {
namespace {

// The two lists run in parallel; entry i of both describes result row i.
struct RowPairs {
  std::vector<std::size_t> probe;
  std::vector<std::size_t> build;  // kNoRow for an unmatched probe row
};

// Every probe row with each matching build row, in probe order and then build order.
RowPairs match_rows(const KeyColumns& probe, std::size_t probe_rows, const KeyColumns& build, std::size_t build_rows,
                    bool keep_unmatched) {
  // Rows with a null in the key stay out of the index and keep kNoRow, so nothing can match them.
  KeyIndex index(build, build_rows);
  std::vector<std::size_t> group_of_row(build_rows, kNoRow);
  for (std::size_t r = 0; r < build_rows; ++r)
    if (!key_has_null(build, r)) group_of_row[r] = index.insert(r);

  // Rows of each group, laid out group after group.
  std::vector<std::size_t> starts(index.group_count() + 1, 0);
  // Counts are stored one place ahead, so that the running sum below turns them into start
  // offsets. Groups {0, 1, 0, none} give {0, 2, 1}, then {0, 2, 3}; the rows end up as {0, 2, 1},
  // with group g between starts[g] and starts[g + 1].
  for (const std::size_t g : group_of_row)
    if (g != kNoRow) ++starts[g + 1];
  for (std::size_t g = 0; g < index.group_count(); ++g) starts[g + 1] += starts[g];
  std::vector<std::size_t> rows(starts.back());
  // A separate write position per group leaves starts intact for the lookups.
  std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
  // Going through the rows in ascending order keeps build order within each group.
  for (std::size_t r = 0; r < build_rows; ++r)
    if (group_of_row[r] != kNoRow) rows[fill[group_of_row[r]]++] = r;

  RowPairs pairs;
  // One pair per probe row is a first estimate; repeated keys on the build side can need more.
  pairs.probe.reserve(probe_rows);
  pairs.build.reserve(probe_rows);
  for (std::size_t p = 0; p < probe_rows; ++p) {
    // A null key is treated like a key that was not found, so an outer join still keeps its row.
    const std::size_t g = key_has_null(probe, p) ? kNoRow : index.find(probe, p);
    if (g == kNoRow) {
      if (keep_unmatched) {
        pairs.probe.push_back(p);
        pairs.build.push_back(kNoRow);
      }
      continue;
    }
    for (std::size_t i = starts[g]; i < starts[g + 1]; ++i) {
      pairs.probe.push_back(p);
      pairs.build.push_back(rows[i]);
    }
  }
  return pairs;
}

// Changes the outermost part and leaves the depth as it was: (price, a) with "_x" becomes
// (price_x, a).
ColumnKey suffixed(const ColumnKey& key, const std::string& suffix) {
  std::vector<Value> parts = key.parts();
  parts.front() = as_text(parts.front()) + suffix;
  return ColumnKey(std::move(parts));
}

}  // namespace

DataTable join_tables(const DataTable& left, const DataTable& right, const JoinSpec& spec) {
  const std::vector<ColumnKey>& right_on = spec.right_on.empty() ? spec.left_on : spec.right_on;
  if (spec.left_on.empty()) throw ValueError("Для соединения таблиц не заданы ключевые колонки");
  if (right_on.size() != spec.left_on.size())
    throw ValueError(fmt::format("Ключевых колонок слева {}, а справа {}", spec.left_on.size(), right_on.size()));
  if (left.heading_levels() != right.heading_levels() && left.column_count() && right.column_count())
    throw ValueError(fmt::format("Уровней заголовков слева {}, а справа {}", left.heading_levels(),
                                 right.heading_levels()));
  const std::vector<std::size_t> left_keys = positions_of(left, spec.left_on);
  const std::vector<std::size_t> right_keys = positions_of(right, right_on);

  const bool right_leads = spec.kind == JoinKind::Right;
  // The side whose rows must all appear does the probing. An inner join also probes with the left
  // side, which gives left order, but drops unmatched rows.
  RowPairs pairs = right_leads
                       ? match_rows(columns_of(right, right_on), right.row_count(), columns_of(left, spec.left_on),
                                    left.row_count(), true)
                       : match_rows(columns_of(left, spec.left_on), left.row_count(), columns_of(right, right_on),
                                    right.row_count(), spec.kind == JoinKind::Left);
  // From here on the lists are named by side again, whichever side probed.
  const std::vector<std::size_t>& left_rows = right_leads ? pairs.build : pairs.probe;
  const std::vector<std::size_t>& right_rows = right_leads ? pairs.probe : pairs.build;

  // A key column of the same name on both sides is shown once, at its left place; its values
  // come from the side whose rows all appear.
  std::vector<std::size_t> merged_right_of_left(left.column_count(), kNoRow);
  std::vector<bool> right_merged(right.column_count(), false);
  for (std::size_t k = 0; k < left_keys.size(); ++k) {
    // Key pairs with different headings are not merged: joining a on the left to b on the right
    // keeps both columns.
    if (left.key(left_keys[k]) == right.key(right_keys[k])) {
      merged_right_of_left[left_keys[k]] = right_keys[k];
      right_merged[right_keys[k]] = true;
    }
  }
  // Looks the heading up at the depth of the other table. A match that was merged is no clash,
  // since it does not appear as a column of its own.
  const auto clashes = [&](const ColumnKey& key, const DataTable& other, const std::vector<bool>* other_merged) {
    const auto found = other.find(key.padded(other.heading_levels()));
    if (!found) return false;
    return other_merged ? !(*other_merged)[*found] : merged_right_of_left[*found] == kNoRow;
  };

  DataTable out(RowLabels::range(left_rows.size()));
  for (std::size_t c = 0; c < left.column_count(); ++c) {
    const ColumnKey& key = left.key(c);
    if (merged_right_of_left[c] != kNoRow) {
      // In a right join an unmatched row has no left row, so a left key would be null there. If
      // the right side holds ids 1 and 9 and the left only 1, taking the right column keeps the 9.
      out.add_column(key, right_leads ? right.column(merged_right_of_left[c]).take(right_rows)
                                      : left.column(c).take(left_rows));
      continue;
    }
    out.add_column(clashes(key, right, &right_merged) ? suffixed(key, spec.left_suffix) : key,
                   left.column(c).take(left_rows));
  }
  for (std::size_t c = 0; c < right.column_count(); ++c) {
    // Already written at the place of its left partner.
    if (right_merged[c]) continue;
    const ColumnKey& key = right.key(c);
    out.add_column(clashes(key, left, nullptr) ? suffixed(key, spec.right_suffix) : key,
                   right.column(c).take(right_rows));
  }
  copy_heading_level_names(left, out);
  return out;
}

}  // namespace velto
