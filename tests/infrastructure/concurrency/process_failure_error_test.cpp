/*
 * Checks how an error that stands for a failed child process presents itself: its trace is the
 * text received from the child rather than this process's own stack, and its message and window
 * text differ in detail.
 */
#include "infrastructure/concurrency/process_failure_error.h"

#include <gtest/gtest.h>

#include "core/error/error_text.h"

namespace velto {
namespace {

TEST(ProcessFailureError, ItsFullTraceIsTheChilds) {
  const ProcessFailureError error("Ошибка при выполнении процесса.", "1_a.rg2", "ValueError: в дочернем\n");
  EXPECT_EQ(format_traceback(std::make_exception_ptr(error)), "ValueError: в дочернем\n");
  EXPECT_EQ(to_user_message(error), "Ошибка при выполнении процесса.");
  EXPECT_STREQ(error.kind(), "RuntimeError");
}

TEST(ProcessFailureError, ItsWindowTextLeavesTheKindToTheTrace) {
  const ProcessFailureError error("Ошибка при выполнении процесса.\n\nПроцесс: 1_a.rg2\nТип ошибки: RastrEngineError\n"
                                  "Детали: Не найдена таблица ut_node",
                                  "1_a.rg2", "velto::engine::RastrEngineError: Не найдена таблица ut_node\n");
  // Only the line with the error type is dropped; the process and details lines stay. A message
  // without that line comes back unchanged.
  EXPECT_EQ(error.user_text(), "Ошибка при выполнении процесса.\n\nПроцесс: 1_a.rg2\nДетали: Не найдена таблица ut_node");
  const ProcessFailureError plain("Ошибка при выполнении процесса.", "1_a.rg2", "");
  EXPECT_EQ(plain.user_text(), "Ошибка при выполнении процесса.");
}

}  // namespace
}  // namespace velto
