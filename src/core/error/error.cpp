#include "core/error/error.h"

#include <boost/core/demangle.hpp>
#include <boost/stacktrace.hpp>
#include <typeinfo>

#include "core/error/system_text.h"

namespace velto {
namespace {

// Only addresses are taken here: errors are cheap to raise, names are looked up when a trace is shown.
std::vector<const void*> capture_stack() {
  std::vector<const void*> frames;
  boost::stacktrace::stacktrace trace(2, 64);
  frames.reserve(trace.size());
  for (const auto& frame : trace) frames.push_back(frame.address());
  return frames;
}

}  // namespace

Error::Error(std::string message, std::exception_ptr cause)
    : message_(std::move(message)), cause_(std::move(cause)), stack_(capture_stack()) {}

std::vector<std::string> stack_frames(const Error& error) {
  std::vector<std::string> lines;
  lines.reserve(error.stack().size());
  for (const void* address : error.stack()) {
    boost::stacktrace::frame frame(address);
    // Module paths come in the code page on Windows.
    std::string name = system_text(frame.name());
    lines.push_back(name.empty() ? system_text(boost::stacktrace::to_string(frame)) : std::move(name));
  }
  return lines;
}

std::string error_kind(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Error*>(&error)) return own->kind();
  return boost::core::demangle(typeid(error).name());
}

}  // namespace velto
