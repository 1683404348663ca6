#pragma once
// The file name an archive address ends with, checked so that a folder named after it stays where it is
// made.

#include <optional>
#include <string>
#include <string_view>

namespace velto::update {

// Whether `name` can name one file or folder inside another on every system: not empty, not made of dots
// and blanks only ("." and ".."), valid UTF-8 without control characters, separators, a drive colon or
// the other characters Windows refuses in names.
bool is_plain_file_name(std::string_view name);

// The last segment of the address's path, without query or fragment and with percent escapes decoded,
// when it is a plain file name; nothing for "https://host", "…/", "…/..", "…/a%2Fb" and the like.
std::optional<std::string> archive_file_name(std::string_view address);

}  // namespace velto::update
