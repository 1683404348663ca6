#pragma once
// Whether an Office application can be created on this machine, asked before a run depends on it: a machine
// without Excel or Word takes the way of other systems instead of failing.

#include <string_view>

namespace velto {

// The program identifier ("Excel.Application") is registered with COM; always false off Windows.
bool com_application_registered(std::string_view prog_id);

}  // namespace velto
