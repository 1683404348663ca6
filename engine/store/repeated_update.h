#pragma once
// Bulk updates by key that write the same rows again and again (a restore of saved states after
// every change). The rows of the last such write to some columns of a table are kept converted, with
// the stamps the columns had after it: the same rows again write only the columns something else has
// written since, and the key columns they are matched by.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/rastr_types.h"
#include "engine/store/row_merge.h"
#include "engine/store/table.h"
#include "engine/store/table_stamps.h"

namespace velto::engine {

class RepeatedUpdates {
 public:
  // As merge_rows in Update mode with the rows converted by incoming_from_rows.
  long update(Table& table, const std::vector<int>& targets, const Rows& rows);
  // The same for rows that never change once made: the same rows again are known by their address,
  // without comparing them.
  long update(Table& table, const std::vector<int>& targets, const std::shared_ptr<const Rows>& rows);

 private:
  struct Written {
    std::uint64_t table_id = 0;
    std::vector<int> targets;
    std::vector<std::string> key_fields;
    std::shared_ptr<const Rows> rows;
    IncomingRows incoming;
    std::vector<TableStamps> stamps;  // per target, after the write
  };
  static constexpr std::size_t kKept = 8;

  Written* find(const Table& table, const std::vector<int>& targets);
  static void keep_stamps(const Table& table, Written& written);
  // `same` tells whether `rows` are those of the kept write; `keep` gives them to keep.
  template <class Same, class Keep>
  long update(Table& table, const std::vector<int>& targets, const Rows& rows, Same same, Keep keep);

  std::vector<Written> kept_;
  std::size_t next_ = 0;
};

}  // namespace velto::engine
