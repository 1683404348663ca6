#pragma once
// Worker targets of the work-database tests and benchmark, registered with the test targets.
//
// "test.workdb.model" acts as one model process of a run on the work database named by the
// named arg "db": it registers its start, then, under CalcMessagesCollector::flush_after, adds a
// message shared by all models ("общее сообщение") and one of its own ("модель {rm_id}"), collects
// one row of "Models" and named arg "rows" rows (default 100) of the 12-column table "HIGH_S" in
// SaveInfo and appends them; a model whose file name starts with "fail" fails before appending.

namespace velto::test {

inline constexpr const char* kWorkDbModelTarget = "test.workdb.model";
inline constexpr const char* kSharedMessage = "общее сообщение";
inline constexpr const char* kMessageSource = "Модуль расчёта";

void register_work_database_test_targets();

}  // namespace velto::test
