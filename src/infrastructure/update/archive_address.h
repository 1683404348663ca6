#pragma once
// The file name an archive address ends with.

#include <string>
#include <string_view>

namespace velto::update {

// The last segment of the address's path, without query or fragment and ignoring trailing "/";
// empty when the path has none ("https://host", "https://host/").
std::string archive_file_name(std::string_view address);

}  // namespace velto::update
