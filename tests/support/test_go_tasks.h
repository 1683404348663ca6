#pragma once
// Panel tasks of the test executables: registered in GO_TASKS by main() in the pool's children, and
// by the tests that run them in their own process.
//
// "Тестовая панель РМ" (TEST_PANEL_MODEL), driven by its panel values:
//   LOAD true      the model is loaded before run and its regime calculated
//   MESSAGE text   a final message "Информация" / "Тестовая панель" / text + " " + file name
//   SECONDS n      waits n seconds, ending early on a stop
//   FAIL_ON text   raises ValueError "нет данных в модели" for a file whose name holds the text
//   DIE_ON text    the process kills itself (SIGKILL) for a file whose name holds the text
//   ANSWER false   run answers false (the chain of the model ends)
//   FAIL_PREPARE true  prepare_before_processes raises ValueError "подготовка не удалась"

//
// "Тестовая панель" (TEST_PANEL_OTHER), a task of the other module:
//   MARK_FILE path appends the panel key as a line to the file
//   ANSWER false   run_not_model answers false
//   FAIL_PREPARE true  prepare_before_processes raises ValueError "подготовка не удалась"

namespace velto::test {

inline constexpr const char* TEST_PANEL_MODEL = "Тестовая панель РМ";
inline constexpr const char* TEST_PANEL_OTHER = "Тестовая панель";

void register_test_go_tasks();

}  // namespace velto::test
