#pragma once
// The work-database side of the per-model row store (SaveInfo): its tables are appended in one
// transaction, so the rows of "Models", "Combinations" and "Actions" of a model are stored
// together or not at all.

namespace velto {

// Installs the writer that SaveInfo::save_to_sql uses. Part of every process's start-up.
void register_work_database();

}  // namespace velto
