#pragma once
// Paths and UTF-8 text. Never go through the narrow system locale: these helpers convert by UTF-8 on
// every platform (on Windows the path's wide form is built from the UTF-8 text).

#include <filesystem>
#include <string>
#include <string_view>

namespace velto::text {

std::filesystem::path to_path(std::string_view utf8);
std::string path_text(const std::filesystem::path& path);
// Text is already text: turning it into a path on the way would read it in the system code page on Windows.
std::string path_text(std::string_view) = delete;
std::string path_text(const std::string&) = delete;
std::string path_text(const char*) = delete;

}  // namespace velto::text
