#pragma once
// The refusal of a step whose part of the program is not in this build, so that a run never ends as
// a success without its calculation.

#include <string>

namespace velto {

// NotImplementedError "Расчет не выполнен: в этой сборке программы недоступен модуль «{what}»."
[[noreturn]] void throw_missing_module(const std::string& what);

}  // namespace velto
