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

}  // namespace
}  // namespace velto
