/*
 * Checks how exceptions become text for users and for logs. The errors are built directly, through
 * chained(), or by real throws and nested rethrows, then passed to to_user_message for one error,
 * to_user_message_chain for an error with its causes, or format_traceback for the log form. User
 * text runs from the outer error down to its cause, while the traceback runs the other way.
 * Expected strings are compared exactly, except where the operating system supplies part of the
 * wording.
 */
#include "core/error/error_text.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

#include "core/error/velto_error.h"
#include "core/fs/os_error.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto {
namespace {

// An error of kind E with the text `message`, caused by `cause`.
template <class E>
std::exception_ptr chained(const std::string& message, std::exception_ptr cause = nullptr) {
  // E needs a constructor taking the text and a cause; a null cause stands for an error that
  // starts the chain. Calls nest from the outside in, so the innermost call is the root cause.
  return std::make_exception_ptr(E(message, std::move(cause)));
}

TEST(VeltoError, KindsCarryTheirDefaultUserMessages) {
  EXPECT_EQ(VeltoError().user_message(), "Произошла ошибка.");
  EXPECT_EQ(ValidationError().user_message(), "Некорректные данные задания.");
  // Empty text counts as no text, so the kind's default message is used.
  EXPECT_STREQ(ValidationError("").what(), "Некорректные данные задания.");
  EXPECT_EQ(DataSourceError().user_message(), "Ошибка чтения или записи данных.");
  EXPECT_EQ(IntegrationError().user_message(), "Ошибка взаимодействия с внешней системой.");
  EXPECT_EQ(IntegrationError("Нет связи").user_message(), "Нет связи");
  EXPECT_STREQ(DataSourceError().kind(), "DataSourceError");
  try {
    throw ValidationError("x");
  } catch (const VeltoError& e) {
    // Catching by reference keeps the thrown object whole, so kind() still reports the derived
    // kind through the base type.
    EXPECT_STREQ(e.kind(), "ValidationError");
  }
}

TEST(UserMessage, OfOneError) {
  EXPECT_EQ(to_user_message(ValidationError()), "Некорректные данные задания.");
  EXPECT_EQ(to_user_message(ValueError("Неверное число")), "Неверное число");
  EXPECT_EQ(to_user_message(ValueError("")), GENERIC_USER_MESSAGE);
  EXPECT_EQ(to_user_message(std::runtime_error("")), GENERIC_USER_MESSAGE);
  // An int is not a std::exception and has no what(), so the generic message stands in.
  EXPECT_EQ(to_user_message(std::make_exception_ptr(42)), GENERIC_USER_MESSAGE);
}

TEST(UserMessage, OfAChain) {
  const auto b = chained<ValueError>("B");
  EXPECT_EQ(to_user_message_chain(chained<ValidationError>("A", b)), "A\n\nПричина: B");
  // Only a repeat of the text just before is dropped.
  EXPECT_EQ(to_user_message_chain(chained<VeltoError>("A", chained<KeyError>("B", chained<ValueError>("A")))),
            "A\n\nПричина: B\n\nПричина: A");
  // The cause repeats the text just before it and is dropped. In the A, B, A chain above, the last
  // A follows B and therefore stays.
  EXPECT_EQ(to_user_message_chain(chained<VeltoError>("A", chained<ValueError>("A"))), "A");
  // A cause that the error it caused quotes is not told twice.
  EXPECT_EQ(to_user_message_chain(chained<RuntimeError>("Панель [П]. [нет данных]", chained<ValueError>("нет данных"))),
            "Панель [П]. [нет данных]");
  // The empty outer error yields the generic message, and the cause carries that same text, so it
  // is shown once.
  EXPECT_EQ(to_user_message_chain(chained<ValueError>("", chained<RuntimeError>(GENERIC_USER_MESSAGE))),
            GENERIC_USER_MESSAGE);
  EXPECT_EQ(to_user_message_chain(ValueError("")), GENERIC_USER_MESSAGE);
  // An empty VeltoError first gives its default; standard nested errors are followed too.
  try {
    try {
      throw std::runtime_error("диск полон");
    } catch (...) {
      // throw_with_nested captures the exception being handled, so it must run inside this catch
      // block; elsewhere the nested pointer would be null and the cause lost.
      std::throw_with_nested(std::logic_error("запись"));
    }
  } catch (const std::exception& e) {
    EXPECT_EQ(to_user_message_chain(e), "запись\n\nПричина: диск полон");
  }
  EXPECT_EQ(to_user_message_chain(chained<DataSourceError>("", chained<ValueError>("нет листа"))),
            "Ошибка чтения или записи данных.\n\nПричина: нет листа");
}

// A system's text that is not UTF-8 (Windows' code page) never reaches the windows or the logs as such:
// a window showing it would be empty.
TEST(UserMessage, OfASystemTextNotInUtf8IsUtf8) {
  // The bytes are invalid UTF-8 from the start: 0xCD opens a two-byte sequence, but 0xE5 is not a
  // continuation byte. Each function below must still return valid UTF-8.
  const std::system_error coded(std::make_error_code(std::errc::permission_denied), "\xcd\xe5 \xf3\xe4\xe0\xeb\xee\xf1\xfc");
  EXPECT_TRUE(text::is_valid_utf8(to_user_message(coded)));
  EXPECT_TRUE(text::is_valid_utf8(to_user_message_chain(std::make_exception_ptr(coded))));
  EXPECT_TRUE(text::is_valid_utf8(format_traceback(coded)));
  EXPECT_TRUE(text::is_valid_utf8(own_text(std::make_exception_ptr(coded))));
  // Text that is already valid UTF-8 passes through unchanged.
  EXPECT_EQ(to_user_message(std::runtime_error("диск полон")), "диск полон");
}

TEST(Traceback, ListsTheChainEarliestCauseFirst) {
  std::exception_ptr error;
  try {
    try {
      throw KeyError("нет ключа");
    } catch (...) {
      // Called while the KeyError is still being handled, which is how it becomes the direct cause
      // of the ValidationError in the trace.
      rethrow_as(ValidationError("плохое задание"));
    }
  } catch (...) {
    error = std::current_exception();
  }
  const std::string trace = format_traceback(error);
  const auto inner = trace.find("KeyError: нет ключа");
  const auto link = trace.find("The above exception was the direct cause of the following exception:");
  const auto outer = trace.find("ValidationError: плохое задание");
  // These come before the order checks because npos is the largest size_t: a missing outer text
  // would still satisfy link < outer.
  ASSERT_NE(inner, std::string::npos) << trace;
  ASSERT_NE(link, std::string::npos) << trace;
  ASSERT_NE(outer, std::string::npos) << trace;
  EXPECT_LT(inner, link);
  EXPECT_LT(link, outer);
  EXPECT_NE(trace.find("Traceback (most recent call last):\n  "), std::string::npos) << trace;
}

TEST(Traceback, OfAChildProcessIsTheChildsOwn) {
  const ChildProcessError error("Ошибка при выполнении процесса.", "Traceback in child\nValueError: x\n");
  // The child's text replaces the usual output entirely, with no header or error line of the
  // parent added.
  EXPECT_EQ(format_traceback(error), "Traceback in child\nValueError: x\n");
  // With no cause and no recorded trace, the result is a single line of type and message, ending
  // in a line break.
  EXPECT_EQ(format_traceback(std::runtime_error("плохо")), "std::runtime_error: плохо\n");
}

}  // namespace
}  // namespace velto

namespace velto {
namespace {

// The standard library's English causes reach the user in Russian: exhausted memory, a full or
// read-only disk, the file system's errors with their paths.
TEST(UserMessage, StandardCausesInRussian) {
  EXPECT_EQ(to_user_message(std::bad_alloc()), "недостаточно памяти (std::bad_alloc)");
  EXPECT_EQ(to_user_message(std::make_exception_ptr(std::bad_alloc())), "недостаточно памяти (std::bad_alloc)");
  const std::system_error full(std::make_error_code(std::errc::no_space_on_device), "запись");
  // rfind with position 0 tests for a prefix. What follows "запись: " is the system's own wording,
  // which differs between platforms, so it is left out of the comparison.
  EXPECT_EQ(to_user_message(full).rfind("на диске нет свободного места (запись: ", 0), 0u) << to_user_message(full);
  const auto picture = text::to_path("/папка/рисунок.svg");
  EXPECT_EQ(fs::os_error_text(std::make_error_code(std::errc::no_space_on_device), picture),
            "на диске нет свободного места: /папка/рисунок.svg");
  EXPECT_EQ(fs::os_error_text(std::make_error_code(std::errc::read_only_file_system), picture),
            "диск или папка доступны только для чтения: /папка/рисунок.svg");
  EXPECT_EQ(to_user_message(std::runtime_error("своя причина")), "своя причина");
}

}  // namespace
}  // namespace velto
