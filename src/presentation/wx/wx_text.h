/*
 * Converts in both directions through explicit UTF-8, so the result does not depend on the current
 * locale.
 */
#pragma once
// Text between the program (UTF-8 std::string, std::filesystem::path) and wxWidgets (wxString).

#include <wx/string.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/text/path_text.h"

namespace velto::gui {

// The length is passed because a view need not end in a null character.
inline wxString to_wx(std::string_view utf8) { return wxString::FromUTF8(utf8.data(), utf8.size()); }
inline wxString to_wx(const std::string& utf8) { return to_wx(std::string_view(utf8)); }
// The pointer must not be null, since the view measures its length.
inline wxString to_wx(const char* utf8) { return to_wx(std::string_view(utf8)); }
inline wxString to_wx(const std::filesystem::path& path) { return to_wx(text::path_text(path)); }
inline std::string from_wx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return std::string(utf8.data(), utf8.length());
}

}  // namespace velto::gui
