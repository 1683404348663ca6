#pragma once
// The runtime error that a child's failure becomes in the main process. Its trace is the child's:
// error reports show where the child failed, not where the pool noticed it.

#include <string>

#include "core/error/velto_error.h"

namespace velto {

// A ChildProcessError, so that format_traceback gives the child's trace.
class ProcessFailureError : public ChildProcessError {
 public:
  ProcessFailureError(std::string message, std::string process_name, std::string traceback,
                      std::exception_ptr cause = nullptr)
      : ChildProcessError(std::move(message), std::move(traceback), std::move(cause)),
        process_name_(std::move(process_name)) {}

  const char* kind() const noexcept override { return "RuntimeError"; }
  std::exception_ptr with_message(std::string message, std::exception_ptr cause) const override {
    return std::make_exception_ptr(ProcessFailureError(std::move(message), process_name_, traceback(), std::move(cause)));
  }
  const std::string& process_name() const noexcept { return process_name_; }

 private:
  std::string process_name_;
};

}  // namespace velto
