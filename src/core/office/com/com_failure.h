#pragma once
// A failed COM call as the program's RuntimeError: what was done, the object's own description of the
// failure where it gave one, and the HRESULT.

#ifdef _WIN32

#include <oaidl.h>

#include <string>

namespace velto {

[[noreturn]] void throw_hresult(HRESULT hr, const std::string& what);
// Frees the texts of `exception` (filled in first when the object deferred that).
[[noreturn]] void throw_com_failure(HRESULT hr, const std::string& what, EXCEPINFO& exception);

}  // namespace velto

#endif
