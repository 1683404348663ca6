#pragma once
// The runtime error that a child's failure becomes in the main process. Its trace is the child's:
// error reports show where the child failed, not where the pool noticed it.

#include <string>

#include "core/error/error.h"

namespace velto {

class ProcessFailureError : public RuntimeError {
 public:
  ProcessFailureError(std::string message, std::string process_name, std::string traceback)
      : RuntimeError(std::move(message)), process_name_(std::move(process_name)), traceback_(std::move(traceback)) {}

  const char* kind() const noexcept override { return "RuntimeError"; }
  const std::string& process_name() const noexcept { return process_name_; }
  // The child's full formatted trace.
  const std::string& traceback() const noexcept { return traceback_; }

 private:
  std::string process_name_;
  std::string traceback_;
};

}  // namespace velto
