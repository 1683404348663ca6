#pragma once
// What an error that crosses a thread or process boundary looks like in logs and failure reports:
// its kind, the namespace that defines the kind, its text and its full trace (cause chain included).

#include <exception>
#include <string>

namespace velto {

struct ErrorDescription {
  std::string type;       // "ValueError", "runtime_error", ...
  std::string module;     // "velto", "std", ...
  std::string message;    // the error's text, its causes' texts after "\n\nПричина: "
  std::string traceback;  // the full trace, as format_traceback gives it
};

ErrorDescription describe_error(const std::exception_ptr& error);

}  // namespace velto
