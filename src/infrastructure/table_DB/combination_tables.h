#pragma once
// Work-database tables with rows per combination of disconnected elements ("rm_id", "comb_id").

#include <string_view>

#include "infrastructure/table_DB/table_db.h"

namespace velto {

// One row per combination, appended by the model process through its row collector.
struct CombinationsDB : TableLevelCombinations<CombinationsDB> {
  static constexpr std::string_view name = "Combinations";
  static constexpr KeyTableCombinationsDB key{};

  // df with the model columns, then those of "Combinations" joined on "rm_id" and "comb_id";
  // an empty df is returned unchanged.
  static DataTable attach_base(const DataTable& df);
};

}  // namespace velto
