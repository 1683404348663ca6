#include "infrastructure/update/archive_address.h"

namespace velto::update {

std::string archive_file_name(std::string_view address) {
  if (const auto end = address.find_first_of("?#"); end != std::string_view::npos) address = address.substr(0, end);
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos) {
    const auto path = address.find('/', scheme + 3);
    address = path == std::string_view::npos ? std::string_view() : address.substr(path);
  }
  while (address.ends_with('/')) address.remove_suffix(1);
  const auto slash = address.rfind('/');
  return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

}  // namespace velto::update
