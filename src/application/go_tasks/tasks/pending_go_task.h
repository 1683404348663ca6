#pragma once
// The stand-in for a panel task that this build does not carry out yet: it fails the run at its
// first step with a message naming the panel, so such a panel never passes as done.

#include <string_view>

#include "application/go_tasks/go_task_class.h"

namespace velto {

// NotImplementedError "Панель «{name}» пока не выполняется этой версией программы (задача {class_name})".
[[noreturn]] void throw_task_not_built(std::string_view name, std::string_view class_name);

// The class record of a stand-in of that name, class name and kind.
GoTaskClass pending_go_task_class(std::string_view name, std::string_view class_name, GoTaskKind kind);

}  // namespace velto
