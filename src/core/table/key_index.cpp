/*
 * Numbers distinct key tuples by open addressing: a slot holds a group number, and the group's
 * first row and hash lie in arrays under that number. Inserting and finding walk the same linear
 * probe from the low bits of the hash, until they meet an equal tuple or an empty slot. The key
 * values are not copied but read from the columns, so these must outlive the index and keep the
 * first row of each group unchanged.
 */
#include "core/table/key_index.h"

#include <algorithm>
#include <bit>

#include "core/table/value_order.h"

namespace velto {
namespace {

bool tuples_equal(const KeyColumns& a, std::size_t row_a, const KeyColumns& b, std::size_t row_b) {
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k]->compare_at(row_a, *b[k], row_b) != 0) return false;
  return true;
}

}  // namespace

std::size_t hash_key(const KeyColumns& columns, std::size_t row) {
  std::size_t seed = 0;
  for (const Column* column : columns) seed = hash_combine(seed, column->hash_at(row));
  // Final mix: the standard integer hash is the identity, and the index masks the low bits.
  seed ^= seed >> 33;
  seed *= 0xff51afd7ed558ccdULL;
  seed ^= seed >> 33;
  seed *= 0xc4ceb9fe1a85ec53ULL;
  seed ^= seed >> 33;
  return seed;
}

bool key_has_null(const KeyColumns& columns, std::size_t row) {
  return std::any_of(columns.begin(), columns.end(), [row](const Column* c) { return c->is_null(row); });
}

KeyIndex::KeyIndex(KeyColumns keys, std::size_t expected_groups) : keys_(std::move(keys)) {
  // A power of two lets `hash & mask` pick the slot. Expecting 10 groups gives max(16, 20) = 20,
  // rounded up to 32 slots, so the 17th group is the first to cause growth.
  slots_.assign(std::bit_ceil(std::max<std::size_t>(16, expected_groups * 2)), kNoRow);
}

void KeyIndex::grow() {
  std::vector<std::size_t> slots(slots_.size() * 2, kNoRow);
  const std::size_t mask = slots.size() - 1;
  for (std::size_t group = 0; group < group_hashes_.size(); ++group) {
    // Slots depend on the mask, so each group is placed anew from its stored hash; the groups are
    // known to be distinct, so no cells are compared.
    std::size_t slot = group_hashes_[group] & mask;
    while (slots[slot] != kNoRow) slot = (slot + 1) & mask;
    slots[slot] = group;
  }
  slots_ = std::move(slots);
}

std::size_t KeyIndex::insert(std::size_t row) {
  const std::size_t hash = hash_key(keys_, row);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != kNoRow) {
    const std::size_t group = slots_[slot];
    // Different tuples may share a hash, so the cells decide; comparing hashes first spares most
    // of that work.
    if (group_hashes_[group] == hash && tuples_equal(keys_, group_rows_[group], keys_, row)) return group;
    slot = (slot + 1) & mask;
  }
  const std::size_t group = group_rows_.size();
  slots_[slot] = group;
  group_rows_.push_back(row);
  group_hashes_.push_back(hash);
  // At most half the slots stay filled, so a probe for an unseen tuple meets an empty one and
  // ends. Growth moves slots only, and `group` remains valid.
  if (group_rows_.size() * 2 > slots_.size()) grow();
  return group;
}

std::size_t KeyIndex::find(const KeyColumns& probe, std::size_t row) const {
  const std::size_t hash = hash_key(probe, row);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  while (slots_[slot] != kNoRow) {
    const std::size_t group = slots_[slot];
    if (group_hashes_[group] == hash && tuples_equal(keys_, group_rows_[group], probe, row)) return group;
    slot = (slot + 1) & mask;
  }
  return kNoRow;
}

}  // namespace velto
