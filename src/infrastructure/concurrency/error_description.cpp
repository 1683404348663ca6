#include "infrastructure/concurrency/error_description.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

#include "core/error/error.h"
#include "infrastructure/concurrency/process_failure_error.h"

namespace velto {
namespace {

// "velto::ValueError" → ("velto", "ValueError"); templates and nested names keep their last part.
std::pair<std::string, std::string> split_qualified(const std::string& name) {
  const auto cut = name.rfind("::", name.find('<'));
  if (cut == std::string::npos) return {"", name};
  return {name.substr(0, cut), name.substr(cut + 2)};
}

void append_trace(std::string& out, const std::exception_ptr& error, int depth) {
  if (depth > 0) out += "Причина:\n";
  try {
    std::rethrow_exception(error);
  } catch (const ProcessFailureError& e) {
    out += std::string(e.kind()) + ": " + e.message() + "\n";
    out += e.traceback();
    if (!out.empty() && out.back() != '\n') out += '\n';
  } catch (const Error& e) {
    out += std::string(e.kind()) + ": " + e.message() + "\n";
    for (const auto& frame : stack_frames(e)) out += "  at " + frame + "\n";
    if (e.cause() && depth < 16) append_trace(out, e.cause(), depth + 1);
  } catch (const std::exception& e) {
    out += error_kind(e) + ": " + e.what() + "\n";
  } catch (...) {
    out += "unknown exception\n";
  }
}

}  // namespace

ErrorDescription describe_error(const std::exception_ptr& error) {
  ErrorDescription out;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    const auto [module, class_name] = split_qualified(boost::core::demangle(typeid(e).name()));
    const auto* own = dynamic_cast<const Error*>(&e);
    out.type = own ? std::string(own->kind()) : class_name;
    out.module = module;
    out.message = e.what();
  } catch (...) {
    out.type = "Exception";
  }
  append_trace(out.traceback, error, 0);
  return out;
}

}  // namespace velto
