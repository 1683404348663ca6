#pragma once
// The six standard log levels with their numbers, as the logging settings store them.

#include <spdlog/common.h>

#include <string_view>

#include "core/enum/enum.h"
#include "core/fs/yaml_node.h"

namespace velto {

// The Windows headers define ERROR (wingdi.h); a file that includes them may still include this one.
#pragma push_macro("ERROR")
#undef ERROR
VELTO_CODE_ENUM(LogLevelCode,
                (NOTSET, 0),
                (DEBUG, 10),
                (INFO, 20),
                (WARNING, 30),
                (ERROR, 40),
                (CRITICAL, 50));
#pragma pop_macro("ERROR")

// The level of a name ("debug", any case) or number ("10"); ValueError "Недопустимый уровень ведения
// журнала: {v}" for anything else.
LogLevelCode parse_log_level(std::string_view text);
LogLevelCode log_level_from_number(long long number);

// The spdlog level that lets the same records through (NOTSET lets everything through).
spdlog::level::level_enum to_spdlog_level(LogLevelCode level);

// A settings value into a level field (settings_fields.h finds it by argument-dependent lookup).
void read_value(const yaml::Node& value, std::string_view section, std::string_view key, LogLevelCode& field);

}  // namespace velto
