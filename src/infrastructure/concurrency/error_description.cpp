#include "infrastructure/concurrency/error_description.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

#include "core/error/error.h"
#include "core/error/error_text.h"

namespace velto {
namespace {

// "velto::ValueError" → ("velto", "ValueError"); templates and nested names keep their last part.
std::pair<std::string, std::string> split_qualified(const std::string& name) {
  const auto cut = name.rfind("::", name.find('<'));
  if (cut == std::string::npos) return {"", name};
  return {name.substr(0, cut), name.substr(cut + 2)};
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
    // The causes go with the text: what the user can act on is often the cause of a wrapping error.
    out.message = std::string_view(e.what()).empty() ? std::string() : to_user_message_chain(e);
  } catch (...) {
    out.type = "Exception";
  }
  out.traceback = format_traceback(error);
  return out;
}

}  // namespace velto
