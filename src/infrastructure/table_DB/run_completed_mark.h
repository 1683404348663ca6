#pragma once
// The mark a run leaves in its work database once every model was processed and its end steps are
// done: the table "Run_Completed" with one row (the module mark and the UTC time). A database
// without it belongs to a run that was stopped, killed, cut short by a failure or is still going.
// The readers of the run's tables do not see it: it is one more table beside them.

#include <filesystem>
#include <string_view>

namespace velto {

inline constexpr std::string_view RUN_COMPLETED_TABLE = "Run_Completed";

void write_run_completed(const std::filesystem::path& path_db, std::string_view module);
// False for a database without the mark (and for a file that cannot be read as one).
bool has_run_completed(const std::filesystem::path& path_db);

}  // namespace velto
