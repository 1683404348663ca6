#pragma once
// Worker targets of the test executables, registered by their main().
//
// "test.model" acts by the model file's stem, so one run can mix behaviours:
//   ok*       registers start and end, stores {"rm_id", "process", "tag", "avr", "path_db", "started_ns",
//             "ended_ns"} (every behaviour that ends normally stores these; times are CLOCK_MONOTONIC;
//             "avr" and "path_db" are the child's USER.calc.avr and PATHS_WORK.path_db)
//   sleep*    registers start, then waits (checking the stop flag) for named arg "seconds" (default 30)
//   fail*     raises ValueError "нет данных"; prefixed* raises ValueError "ValueError: нет данных"
//   std*      raises std::runtime_error "стандартная ошибка"
//   kill*, abort*, exit3*   die by SIGKILL, by abort(), or by exit code 3, without a report
//   append*   appends named arg "lines" lines to named arg "file" by read-modify-write under the lock
//   ask*      asks the one-time question under key "Панель" and stores {"answer"}
//   warn*     shows the warning "Внимание" / "Проверьте модель " + stem
//   lock*     stores whether a lock was installed before and after registering the start
// A child-start hook appends the child's name to the file named by a payload "hook_file=<path>".

namespace velto::test {

void register_test_worker_targets();

}  // namespace velto::test
