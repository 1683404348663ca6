#pragma once
// The selection of a note: which stored models take part, decided by conditions on their file names
// alone. The model files are never opened, so condition rows that need model data are left out.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace velto::notes {

class ModelFilter {
 public:
  // The rm_id of the stored models whose file name passes the selection; nothing for a blank
  // selection. ValueError "Ошибка при проверке условий для файла {file_name}: {e}" when a row
  // cannot be evaluated.
  static std::optional<std::set<std::int64_t>> filter_by_selection(std::string_view selection);

  // The selection without its condition rows that test model data; comments and other lines are
  // dropped too, as they never count.
  static std::string file_name_rows_only(std::string_view selection);
};

}  // namespace velto::notes
