#pragma once
// The process environment as UTF-8 text. On Windows the narrow environment is in the code page of
// the system (a Cyrillic user name in USERPROFILE would not survive it): the wide one is read there.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::process {

// Nothing when the variable is unset or empty.
std::optional<std::string> environment_variable(const char* name);
// Sets the variable for this process and the children it starts; nothing or an empty value removes it.
void set_environment_variable(const char* name, const std::optional<std::string>& value);
// Every variable as (name, value), in the order of the environment.
std::vector<std::pair<std::string, std::string>> environment_entries();

}  // namespace velto::process
