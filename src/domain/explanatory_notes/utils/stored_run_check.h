#pragma once
// Whether a chosen file is the work database of a calculation run that a note can be written from:
// an SQLite file, readable, with the run's tables (Models, Combinations, Actions) and at least one
// model. A run that did not reach its end (no «run completed» mark) is still read, with a warning.

#include <filesystem>
#include <optional>
#include <string>

namespace velto::notes {

// DataSourceError naming the file when it is not such a database; the warning for a database of a
// run that did not finish, nothing for a finished one.
std::optional<std::string> check_stored_run(const std::filesystem::path& path);

}  // namespace velto::notes
