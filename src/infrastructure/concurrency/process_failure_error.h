#pragma once
// The runtime error that a child's failure becomes in the main process. Its trace is the child's:
// error reports show where the child failed, not where the pool noticed it.

#include <string>
#include <string_view>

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
  // The text for the error window: the report without its "Тип ошибки" line, whose kind is a name of
  // the program's code (the trace and the log keep it).
  std::string user_text() const {
    static constexpr std::string_view kTypeLine = "\nТип ошибки: ";
    std::string text = message();
    if (const auto at = text.find(kTypeLine); at != std::string::npos) {
      const auto end = text.find('\n', at + kTypeLine.size());
      text.erase(at, end == std::string::npos ? std::string::npos : end - at);
    }
    return text;
  }

 private:
  std::string process_name_;
};

}  // namespace velto
