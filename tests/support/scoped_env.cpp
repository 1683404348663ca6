#include "support/scoped_env.h"

#include <cstdlib>

#include "core/process/environment.h"

namespace velto::test {
namespace {

void put(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  // The wide environment: the narrow one is in the system code page, not UTF-8.
  process::set_environment_variable(name.c_str(), value);
#else
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
#ifdef _WIN32
  previous_ = process::environment_variable(name_.c_str());
#else
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
#endif
  put(name_, value);
}

ScopedEnv::~ScopedEnv() { put(name_, previous_); }

}  // namespace velto::test
