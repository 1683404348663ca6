/*
 * Remembers recent bulk updates so that writing the same rows again can skip columns nobody has
 * touched. Both public overloads go to one template, differing in how they compare and keep the
 * rows. A first or changed write converts and merges everything, then records the column stamps. A
 * repeat compares those stamps and passes update_by_key only the columns it needs.
 */
#include "engine/store/repeated_update.h"

#include <algorithm>
#include <span>

namespace velto::engine {

RepeatedUpdates::Written* RepeatedUpdates::find(const Table& table, const std::vector<int>& targets) {
  for (auto& written : kept_)
    if (written.table_id == table.id() && written.targets == targets) return &written;
  return nullptr;
}

// Runs after the write, so the stamps include the update's own changes and differ later only if
// something else wrote.
void RepeatedUpdates::keep_stamps(const Table& table, Written& written) {
  written.stamps.clear();
  for (const int& target : written.targets) written.stamps.emplace_back(table, std::span<const int>(&target, 1));
}

template <class Same, class Keep>
long RepeatedUpdates::update(Table& table, const std::vector<int>& targets, const Rows& rows, Same same, Keep keep) {
  Written* written = find(table, targets);
  if (!written || written->key_fields != table.key_fields() || !same(*written)) {
    IncomingRows incoming = incoming_from_rows(table, targets, rows);
    // merge_rows consumes its argument, so the converted rows are copied for the next repeat.
    IncomingRows kept = incoming;
    const long count = merge_rows(table, LoadMode::Update, std::move(incoming));
    if (!written) {
      if (kept_.size() < kKept) kept_.emplace_back();
      // Slots fill in order 0 to 7; the ninth distinct combination of table and targets replaces
      // slot 0, and so on round.
      written = &kept_[next_++ % kKept];
      written->table_id = table.id();
      written->targets = targets;
    }
    written->key_fields = table.key_fields();
    written->rows = keep();
    written->incoming = std::move(kept);
    keep_stamps(table, *written);
    return count;
  }
  std::vector<bool> is_key(targets.size(), false);
  // If a key column was written since, the rows may match differently, so every column must be
  // written again. With an untouched key A and columns B and C of which only C changed, the part
  // holds A and C.
  bool keys_unchanged = true;
  for (const auto& field : table.key_fields()) {
    const auto at = std::find(targets.begin(), targets.end(), table.find(field));
    if (at == targets.end()) continue;
    const auto j = static_cast<std::size_t>(at - targets.begin());
    is_key[j] = true;
    keys_unchanged = keys_unchanged && written->stamps[j] == TableStamps(table, std::span<const int>(&targets[j], 1));
  }
  // The kept columns are lent to the update and taken back after it, also when it fails.
  IncomingRows part;
  part.rows = written->incoming.rows;
  std::vector<std::size_t> lent;
  for (std::size_t j = 0; j < targets.size(); ++j) {
    const bool unchanged = written->stamps[j] == TableStamps(table, std::span<const int>(&targets[j], 1));
    if (is_key[j] || !keys_unchanged || !unchanged) {
      part.targets.push_back(targets[j]);
      part.values.push_back(std::move(written->incoming.values[j]));
      lent.push_back(j);
    }
  }
  const auto take_back = [&] {
    for (std::size_t i = 0; i < lent.size(); ++i) written->incoming.values[lent[i]] = std::move(part.values[i]);
  };
  long count = 0;
  try {
    count = update_by_key(table, part);
  } catch (...) {
    // The stamps are not renewed here, so columns written before the failure still count as
    // changed next time.
    take_back();
    throw;
  }
  take_back();
  keep_stamps(table, *written);
  return count;
}

long RepeatedUpdates::update(Table& table, const std::vector<int>& targets, const Rows& rows) {
  return update(
      table, targets, rows, [&](const Written& written) { return *written.rows == rows; },
      [&] { return std::make_shared<const Rows>(rows); });
}

// Comparing addresses first avoids comparing the contents. The kept pointer shares ownership of
// the rows, so their address cannot be reused for others meanwhile.
long RepeatedUpdates::update(Table& table, const std::vector<int>& targets, const std::shared_ptr<const Rows>& rows) {
  return update(
      table, targets, *rows, [&](const Written& written) { return written.rows == rows || *written.rows == *rows; },
      [&] { return rows; });
}

}  // namespace velto::engine
