#pragma once
// Base of the note kinds' data sources. It keeps the work-database path it was built on and gives
// it to every read of the note; the process-wide run paths stay as they were, so building a note
// from another database never redirects later reads of the run.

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
