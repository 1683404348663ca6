/*
 * Cuts an address down to its last path segment, decodes that and accepts it only as a plain file
 * name. The check comes last, so it sees the characters the escapes stood for.
 */
#include "infrastructure/update/archive_address.h"

#include "core/text/utf8.h"

namespace velto::update {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%2F" becomes "/"; a "%" not followed by two hexadecimal digits stays as it is.
std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_digit(text[i + 1]);
      const int low = hex_digit(text[i + 2]);
      if (high >= 0 && low >= 0) {
        // For "%2F" this is 2 * 16 + 15 = 47, the code of "/".
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  // An empty name also gives npos here, so it is refused together with "." and "..".
  if (name.find_first_not_of(". ") == std::string_view::npos) return false;
  if (!text::is_valid_utf8(name)) return false;
  for (const char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (std::string_view("/\\:<>\"|?*").find(c) != std::string_view::npos) return false;
  }
  return true;
}

std::optional<std::string> archive_file_name(std::string_view address) {
  // Cut first, because a query may hold slashes itself: "a.zip?from=x/y" must give "a.zip", not
  // "y".
  if (const auto end = address.find_first_of("?#"); end != std::string_view::npos) address = address.substr(0, end);
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos) {
    const auto path = address.find('/', scheme + 3);
    // Without a slash after the host there is no path; the empty text keeps the host from being
    // taken for a file name.
    address = path == std::string_view::npos ? std::string_view() : address.substr(path);
  }
  const auto slash = address.rfind('/');
  // Splitting comes before decoding: "a%2Fb" stays one segment, becomes "a/b" and is refused,
  // where the reverse order would accept "b".
  std::string name = percent_decoded(slash == std::string_view::npos ? address : address.substr(slash + 1));
  if (!is_plain_file_name(name)) return std::nullopt;
  return name;
}

}  // namespace velto::update
