#pragma once
// Texts the operating system makes, in UTF-8. Windows gives its own messages, module paths and the
// standard library's error texts in the ANSI code page; they are turned into UTF-8 where they are taken.

#include <exception>
#include <string>
#include <string_view>
#include <system_error>

namespace velto {

// A system's text: unchanged when it is UTF-8 already, else read in the ANSI code page (Windows).
std::string system_text(std::string_view text);

// The message of an error code; on Windows a system error's text comes from FormatMessageW.
std::string error_code_text(const std::error_code& error);

// what() of an error, in UTF-8 (a std::system_error's text comes in the code page on Windows).
std::string exception_text(const std::exception& error);

}  // namespace velto
