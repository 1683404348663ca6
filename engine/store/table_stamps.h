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

  bool operator==(const TableStamps&) const = default;

 private:
  std::vector<std::uint64_t> stamps_;
};

}  // namespace velto::engine
