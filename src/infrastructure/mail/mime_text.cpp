#include "infrastructure/mail/mime_text.h"

#include <openssl/evp.h>

#include "core/text/utf8.h"

namespace velto::mail {
namespace {

bool is_printable_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  }
  return true;
}

// Bytes of the UTF-8 characters of `text` from `start` that fit, base64-encoded, into `max_encoded`.
std::size_t bytes_that_fit(std::string_view text, std::size_t start, std::size_t max_encoded) {
  const std::size_t max_bytes = max_encoded / 4 * 3;
  std::size_t end = start;
  while (end < text.size()) {
    std::size_t next = end;
    text::next_code_point(text, next);
    if (next - start > max_bytes) break;
    end = next;
  }
  return end - start;
}

}  // namespace

std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string base64_lines(std::string_view bytes) {
  const std::string encoded = base64(bytes);
  std::string out;
  for (std::size_t pos = 0; pos < encoded.size(); pos += 76) {
    out += encoded.substr(pos, 76);
    out += "\r\n";
  }
  return out;
}

std::string encode_header_text(std::string_view text) {
  if (is_printable_ascii(text)) return std::string(text);
  static constexpr std::string_view prefix = "=?UTF-8?B?";
  static constexpr std::string_view suffix = "?=";
  const std::size_t room = 75 - prefix.size() - suffix.size();
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t count = bytes_that_fit(text, pos, room);
    if (!out.empty()) out += "\r\n ";
    out += prefix;
    out += base64(text.substr(pos, count));
    out += suffix;
    pos += count;
  }
  return out;
}

std::string extended_parameter(std::string_view name, std::string_view value) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = std::string(name) + "*=UTF-8''";
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0x0F];
    }
  }
  return out;
}

}  // namespace velto::mail
