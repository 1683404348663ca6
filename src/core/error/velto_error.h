#pragma once
// The program's own error kinds: each carries a Russian text the user can act on. The default text
// belongs to the kind; a kind derived further sets its own default with VELTO_DECLARE_USER_ERROR.
// Chain the technical cause: `catch (...) { rethrow_as(DataSourceError("Не удалось прочитать книгу")); }`.

#include <exception>
#include <string>

#include "core/error/error.h"

namespace velto {

class VeltoError : public Error {
 public:
  static constexpr const char* kDefaultUserMessage = "Произошла ошибка.";

  // An empty message means the kind's default.
  explicit VeltoError(std::string message = {}, std::exception_ptr cause = nullptr)
      : VeltoError(kDefaultUserMessage, std::move(message), std::move(cause)) {}

  // The text for the user; the error's own text (what()) is the same.
  const std::string& user_message() const noexcept { return message(); }
  const char* kind() const noexcept override { return "VeltoError"; }
  std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override {
    return std::make_exception_ptr(VeltoError(std::move(message), std::move(cause)));
  }

 protected:
  VeltoError(const char* default_message, std::string message, std::exception_ptr cause)
      : Error(message.empty() ? std::string(default_message) : std::move(message), std::move(cause)) {}
};

// Declares a VeltoError kind `Name` derived from `Base` with its own default user message.
#define VELTO_DECLARE_USER_ERROR(Name, Base, default_message)                                  \
  class Name : public Base {                                                                   \
   public:                                                                                     \
    static constexpr const char* kDefaultUserMessage = default_message;                        \
    explicit Name(std::string message = {}, std::exception_ptr cause = nullptr)                \
        : Base(kDefaultUserMessage, std::move(message), std::move(cause)) {}                   \
    const char* kind() const noexcept override { return #Name; }                               \
    std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override { \
      return std::make_exception_ptr(Name(std::move(message), std::move(cause)));              \
    }                                                                                          \
                                                                                               \
   protected:                                                                                  \
    Name(const char* default_text, std::string message, std::exception_ptr cause)              \
        : Base(default_text, std::move(message), std::move(cause)) {}                          \
  }

// Wrong or incomplete task data.
VELTO_DECLARE_USER_ERROR(ValidationError, VeltoError, "Некорректные данные задания.");
// Failed reading or writing of data: database, workbooks, files.
VELTO_DECLARE_USER_ERROR(DataSourceError, VeltoError, "Ошибка чтения или записи данных.");
// Failed exchange with an outside system: the calculation package, COM, the network, mail.
VELTO_DECLARE_USER_ERROR(IntegrationError, VeltoError, "Ошибка взаимодействия с внешней системой.");

// The error the main process raises for a failed child process: it carries the child's own formatted
// trace, which format_traceback returns in place of the parent's.
class ChildProcessError : public RuntimeError {
 public:
  ChildProcessError(std::string message, std::string child_traceback, std::exception_ptr cause = nullptr)
      : RuntimeError(std::move(message), std::move(cause)), traceback_(std::move(child_traceback)) {}
  const std::string& traceback() const noexcept { return traceback_; }
  const char* kind() const noexcept override { return "ChildProcessError"; }
  std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override {
    return std::make_exception_ptr(ChildProcessError(std::move(message), traceback_, std::move(cause)));
  }

 private:
  std::string traceback_;
};

}  // namespace velto
