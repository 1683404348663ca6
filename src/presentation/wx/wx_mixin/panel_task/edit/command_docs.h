#pragma once
// The documentation address of each command: the page on text changes with the command's anchor.

#include <optional>
#include <string>
#include <string_view>

namespace velto::gui {

// The page on text changes under the documentation site's address.
std::string cmd_docs_base();
// CMD_DOCS_URL: the address of a command (trimmed, lower case), or nothing ("эквивалент" has none).
std::optional<std::string> CMD_DOCS_URL(std::string_view command);

}  // namespace velto::gui
