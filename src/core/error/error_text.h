#pragma once
// How errors become words at the user boundary: the text of one error, of its whole cause chain,
// and the full trace for the log and the error report. The chain of an error is its cause
// (velto::Error::cause(), or the nested error of std::nested_exception), then the cause's cause, ...

#include <exception>
#include <string>

namespace velto {

inline constexpr const char* GENERIC_USER_MESSAGE =
    "Произошла непредвиденная ошибка. Подробности сохранены в логах.";

// A VeltoError's user message; memory exhausted or a system error in Russian (standard_error_reason);
// any other error's own text when not empty; else GENERIC_USER_MESSAGE.
std::string to_user_message(const std::exception& error);
std::string to_user_message(const std::exception_ptr& error);

// The texts of the chain (to_user_message for the first error, the own text for the others), without
// empty ones, GENERIC_USER_MESSAGE and texts that the text just before holds already (a repeat, or a
// cause quoted by the error it caused), joined by "\n\nПричина: ";
// GENERIC_USER_MESSAGE when nothing is left. A cycle in the chain ends the walk.
std::string to_user_message_chain(const std::exception& error);
std::string to_user_message_chain(const std::exception_ptr& error);

// The full trace: for each error of the chain, the earliest cause first, its frames (most recent call
// last), its kind and its text, the errors separated by "The above exception was the direct cause of
// the following exception:". A ChildProcessError gives the child's trace unchanged.
std::string format_traceback(const std::exception& error);
std::string format_traceback(const std::exception_ptr& error);

// The error's own text (what()); "неизвестная ошибка" for an error that is not a std::exception.
std::string own_text(const std::exception_ptr& error);

}  // namespace velto
