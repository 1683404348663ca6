#pragma once
// UTF-8 text and the UTF-16 text of the Windows wide-character calls (COM names, BSTR values).

#ifdef _WIN32

#include <string>
#include <string_view>

namespace velto::text {

std::wstring to_wide(std::string_view utf8);
std::string from_wide(std::wstring_view utf16);

}  // namespace velto::text

#endif
