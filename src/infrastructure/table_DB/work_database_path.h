#pragma once
// Which file the table classes act on: `path_db` of the current run paths (the file "Данные.db"
// in the folder "Данные" of the run folder). Until a run has set its paths it is the current
// folder, so reads through the table classes fail with "Путь не является файлом" and writes fail
// to open the file. The run paths connect themselves here as the source of the path; the note
// built from stored results points it at the chosen file of an earlier run.

#include <filesystem>
#include <functional>

namespace velto::work_database {

// The work database of the current run.
std::filesystem::path path_db();

// Replaces the source of the path (an empty function restores the default, the current folder).
void set_path_source(std::function<std::filesystem::path()> source);

}  // namespace velto::work_database
