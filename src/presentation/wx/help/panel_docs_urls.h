#pragma once
// Every help address the GUI opens: the documentation site's main page, one page per module and one
// section per task panel. Depends on nothing else of the GUI, so windows and panels can both use it.

#include <string>
#include <string_view>

namespace velto::gui {

// The root of the documentation site: scheme and host, no trailing slash.
inline constexpr std::string_view DOCS_BASE = "https://docs.velto.example.org";
inline constexpr std::string_view DOCS_URL_MAIN = DOCS_BASE;

// The page of a module (mark trimmed and compared in lower case); the main page for a mark without
// one (static, unknown, empty).
std::string docs_url_for_mark(std::string_view mark);

// The section of a task panel by its display name and the mark of its window: the pair first, then
// the name alone; without a section the module's page.
std::string docs_url_for_panel(std::string_view panel_name, std::string_view mark);

}  // namespace velto::gui
