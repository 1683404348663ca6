/*
 * Wraps the given module name in the refusal sentence and throws it as a NotImplementedError.
 */
#include "core/error/missing_module.h"

#include "core/error/error.h"

namespace velto {

void throw_missing_module(const std::string& what) {
  throw NotImplementedError("Расчет не выполнен: в этой сборке программы недоступен модуль «" + what + "».");
}

}  // namespace velto
