#pragma once
// Sets (or, with no value, removes) an environment variable for a scope and puts the old value back.

#include <optional>
#include <string>

namespace velto::test {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace velto::test
