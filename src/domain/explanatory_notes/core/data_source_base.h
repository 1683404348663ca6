#pragma once
// Base of the note kinds' data sources: the work-database path the note reads. A kind that points
// the run's reads at that database puts the previous path back in `disconnect`, which the note calls
// when it is dropped, so a note from another database never redirects later reads of the run.

#include <filesystem>
#include <string>

#include "domain/explanatory_notes/core/interfaces.h"

namespace velto::notes {

class DataSourceBase : public IDataSource {
 public:
  explicit DataSourceBase(std::string path_db);

  // The database this source reads.
  const std::filesystem::path& path_db() const { return path_db_; }

 private:
  std::filesystem::path path_db_;
};

}  // namespace velto::notes
