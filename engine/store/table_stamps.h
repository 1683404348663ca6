#pragma once
// The state of change of some tables of a store: which table is there (its id), its rows and each
// column's id and stamp. Equal stamps mean the same tables with the same values, so a calculation
// that stamps its input tables after its own writes can skip reading them again while nothing else
// wrote them.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/store/table_store.h"

namespace velto::engine {

class TableStamps {
 public:
  TableStamps() = default;
  TableStamps(const TableStore& store, std::span<const std::string_view> tables);
  // Of some columns of one table (by index), and its rows.
  TableStamps(const Table& table, std::span<const int> columns);

  bool operator==(const TableStamps&) const = default;

 private:
  void add(const Column& column);

  std::vector<std::uint64_t> stamps_;
};

}  // namespace velto::engine
