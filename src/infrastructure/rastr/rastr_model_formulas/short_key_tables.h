#pragma once
// Edits of model tables addressed by short keys: a row's key changed (optionally with every
// reference to it), a row duplicated under a new key, and field values changed by field=formula
// pairs with links, a run condition and an optional loop that repeats the change while the
// condition holds.

#include <optional>
#include <string>

#include "core/value/value.h"

namespace velto::rastr {

class RastrModel;

class ShortKeyTables {
 public:
  // Writes of one looped assignment at most.
  static constexpr int MAX_CYCLE_WRITES = 1000;

  explicit ShortKeyTables(RastrModel& model);

  // Changes the key of the one row of `short_key`; with `ref` the package carries the change into
  // every referring table (RenumWP, always switched off again).
  std::string edit_key(const std::string& short_key, const std::string& new_key, bool ref = false);
  // Duplicates the one row of `short_key` under `new_key`.
  std::string copy_row_by_key(const std::string& short_key, const std::string& new_key);
  // Changes the fields of the rows of every key; the joined change reports with `get_info`, else
  // nothing. A looped assignment that still meets its condition after MAX_CYCLE_WRITES writes ends
  // with a logged warning and a final message.
  std::optional<std::string> cor(const std::string& keys, const std::string& values,
                                 const std::string& execution_condition = "", bool cycle_condition = false,
                                 bool get_info = false, bool error = true);

  RastrModel* rm;  // its tables are the model's tb
};

// The row of one section, found once; its fields are read from the package on every call.
class TableRememberRow {
 public:
  TableRememberRow(RastrModel& rm, long ns);
  Value operator()(const std::string& column) const;

  RastrModel* rm;
  long ns;
  long index;
};

}  // namespace velto::rastr
