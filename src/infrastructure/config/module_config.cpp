/*
 * Turns a failed lookup by mark into a KeyError that quotes the mark.
 */
#include "infrastructure/config/module_config.h"

#include <fmt/format.h>

#include "core/error/error.h"

namespace velto {

const ModuleConfig& AllModules::at(std::string_view mark) const {
  if (const ModuleConfig* module = find(mark)) return *module;
  throw KeyError(fmt::format("Неизвестный модуль '{}'", mark));
}

}  // namespace velto
