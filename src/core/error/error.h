#pragma once
// Error kinds of the whole program. Each standard role (file-not-found, value, type, ...) is its own
// C++ type so that a caller can catch one and let the others pass. Every error may carry the error
// that caused it and the stack where it was raised, for the "full trace" of error reports.

#include <exception>
#include <string>
#include <vector>

namespace velto {

class Error : public std::exception {
 public:
  explicit Error(std::string message, std::exception_ptr cause = nullptr);

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& message() const noexcept { return message_; }

  // Name of the error kind as shown in traces ("ValueError", "VeltoError", ...).
  virtual const char* kind() const noexcept { return "Error"; }

  // The error this one was raised from, or null.
  const std::exception_ptr& cause() const noexcept { return cause_; }

  // An error of this same kind, with everything the kind carries, but another text and cause: wrappers
  // that put context in front of a text re-raise through it. Every kind overrides it.
  virtual std::exception_ptr with_message(std::string message, std::exception_ptr cause) const {
    return std::make_exception_ptr(Error(std::move(message), std::move(cause)));
  }

  // Whether a wrapper has put the place of the fault in front of the text already (catch_cell_error).
  bool located() const noexcept { return located_; }
  void mark_located() noexcept { located_ = true; }

  // Return addresses captured at construction, innermost first (symbolised by stack_frames()).
  const std::vector<const void*>& stack() const noexcept { return stack_; }

 private:
  std::string message_;
  std::exception_ptr cause_;
  std::vector<const void*> stack_;
  bool located_ = false;
};

#define VELTO_DECLARE_ERROR(Name, Base)                                                          \
  class Name : public Base {                                                                     \
   public:                                                                                       \
    using Base::Base;                                                                            \
    const char* kind() const noexcept override { return #Name; }                                 \
    std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override { \
      return std::make_exception_ptr(Name(std::move(message), std::move(cause)));                \
    }                                                                                            \
  }

VELTO_DECLARE_ERROR(FileNotFoundError, Error);
VELTO_DECLARE_ERROR(ValueError, Error);
VELTO_DECLARE_ERROR(TypeError, Error);
VELTO_DECLARE_ERROR(KeyError, Error);
VELTO_DECLARE_ERROR(AttributeError, Error);
VELTO_DECLARE_ERROR(AssertionError, Error);
VELTO_DECLARE_ERROR(RuntimeError, Error);
VELTO_DECLARE_ERROR(IndexError, Error);
VELTO_DECLARE_ERROR(NotImplementedError, RuntimeError);
VELTO_DECLARE_ERROR(OSError, Error);
VELTO_DECLARE_ERROR(PermissionError, OSError);
VELTO_DECLARE_ERROR(FileExistsError, OSError);
VELTO_DECLARE_ERROR(TimeoutError, OSError);
// Text that cannot be decoded in the expected encoding.
VELTO_DECLARE_ERROR(DecodingError, ValueError);
// Text that cannot be encoded in the target encoding.
VELTO_DECLARE_ERROR(EncodingError, ValueError);

// Readable frames ("function at address") of an error's captured stack.
std::vector<std::string> stack_frames(const Error& error);

// Kind name of any exception: ours give their kind, others their C++ type name.
std::string error_kind(const std::exception& error);

// Throws `error` with the exception currently being handled as its cause.
// Use inside a catch block: `catch (...) { rethrow_as(ValueError("...")); }`
template <class E>
[[noreturn]] void rethrow_as(E error_without_cause) {
  throw E(error_without_cause.message(), std::current_exception());
}

}  // namespace velto
