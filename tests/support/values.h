#pragma once
// Short makers of cell values for the tables the tests build and compare.

#include <cstdint>
#include <string>

#include "core/value/value.h"

namespace velto::test {

inline const Value null{};
inline Value i(std::int64_t v) { return Value{v}; }
inline Value r(double v) { return Value{v}; }
inline Value t(const char* v) { return Value{std::string(v)}; }

}  // namespace velto::test
