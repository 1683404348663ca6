/*
 * Holds the process's one set of installed model operations and raises the error that
 * required_function reports for an operation not installed.
 */
#include "infrastructure/rastr/rastr_model_formulas/commands/model_functions.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto::rastr {

ModelFunctions& model_functions() {
  static ModelFunctions functions;
  return functions;
}

void missing_model_function(std::string_view function_name, std::string_view command) {
  throw NotImplementedError(fmt::format("Команда «{}» не выполнена: функция {} не подключена.", command, function_name));
}

}  // namespace velto::rastr
