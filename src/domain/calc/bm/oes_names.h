#pragma once
// Names of united power systems (ОЭС) as both coefficient workbooks write them.

#include <string>
#include <string_view>

namespace velto::bm {

// "Технологически изолированные…", or a text with "ОЭС" or "ОДУ" that has no other "ЭС" left.
bool is_united_system_name(std::string_view text);
// Trimmed, white space collapsed, "ОДУ " as "ОЭС ", isolated systems under one name.
std::string normalize_oes_name(std::string_view name);

}  // namespace velto::bm
