#pragma once
// The one Russian wording of the system's failure reasons (the work database words its own through it), so that a message names the
// cause in words the user can act on («на диске нет места», «файл повреждён») wherever it is made.

#include <exception>
#include <string>
#include <system_error>

namespace velto {

// The reason of an operating-system error code: Russian for the causes a user meets (full disk,
// read-only or missing file, no rights, ...), else the system's own text.
std::string system_reason(const std::error_code& error);

// An error of the standard library that names no cause a user understands (memory exhausted, a
// system error) in Russian, its own text kept in parentheses; nothing for the others.
std::string standard_error_reason(const std::exception& error);

}  // namespace velto
