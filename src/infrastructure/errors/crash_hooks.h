#pragma once
// The last-resort handlers of the GUI process. An error nobody caught ends a C++ program through
// std::terminate, on whatever thread it escaped: the handler logs it and shows it before the process
// ends. Fatal signals (invalid memory access, abort, arithmetic faults) are written to standard error
// and into every open log file with the stack. Errors inside stoppable threads never get here: the
// threads catch, log and report them themselves. Child processes of the pool install no hooks: their
// errors travel to the main process.

#include <exception>

namespace velto {

// The crash handler: logs "Критическая ошибка: {text}" with the full trace and, when the process has
// dialogs, shows "Критическая ошибка" with the error chain's user text. Never fails itself: a dialog
// that fails is logged ("Ошибка при показе диалога: {text}"). `wait_for_dialog` false posts the dialog
// to the GUI thread instead of waiting for it to close.
void bags_view(const std::exception_ptr& error, bool wait_for_dialog = true);

// Installs the terminate handler (bags_view of the uncaught error, then the handler in place before)
// and the fatal-signal handlers. Once, at the very start, before logging is configured.
void install_crash_hooks();

}  // namespace velto
