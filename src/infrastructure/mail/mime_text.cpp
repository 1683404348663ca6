/*
 * Turns text and bytes into pieces that fit the line limits of a mail message. encode_header_text
 * asks bytes_that_fit how many whole characters the current line can still take, encodes that
 * slice and folds before the next one. extended_parameter does the same kind of cutting with
 * percent-encoded bytes. The functions keep no state between calls.
 */
#include "infrastructure/mail/mime_text.h"

#include <algorithm>
#include <vector>

#include "core/crypto/digest.h"
#include "core/text/utf8.h"

namespace velto::mail {
namespace {

// CR, LF and tab fail this test too, so encode_header_text hides them in base64 and a line break
// in a subject cannot start a new header.
bool is_printable_ascii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
  }
  return true;
}

// Bytes of the UTF-8 characters of `text` from `start` that fit, base64-encoded, into `max_encoded`.
std::size_t bytes_that_fit(std::string_view text, std::size_t start, std::size_t max_encoded) {
  // Base64 makes 4 characters of every 3 bytes. Dividing first drops an incomplete group: 55 / 4 *
  // 3 gives 39 bytes.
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

std::string base64(std::string_view bytes) { return crypto::base64(bytes); }

std::string base64_lines(std::string_view bytes) {
  const std::string encoded = base64(bytes);
  std::string out;
  for (std::size_t pos = 0; pos < encoded.size(); pos += 76) {
    out += encoded.substr(pos, 76);
    out += "\r\n";
  }
  return out;
}

std::string encode_header_text(std::string_view text, std::size_t used) {
  if (is_printable_ascii(text)) return std::string(text);
  static constexpr std::string_view prefix = "=?UTF-8?B?";
  static constexpr std::string_view suffix = "?=";
  static constexpr std::size_t kLine = 76;
  const std::size_t frame = prefix.size() + suffix.size();
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    // A folded line starts with one blank; the first shares its line with the header's name.
    const std::size_t taken = out.empty() ? std::min(used, kLine - frame - 8) : 1;
    // The frame takes 12 characters. After "Subject: " (9) the first word has 76 - 9 - 12 = 55
    // left, or 39 bytes; a folded line has 63, or 45 bytes. Capping `used` at 56 leaves 8, enough
    // for 6 bytes and so for one character of any UTF-8 length.
    std::size_t count = bytes_that_fit(text, pos, std::min(kLine - 1, kLine - taken) - frame);
    if (count == 0) count = 1;  // a malformed byte still moves on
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
  static constexpr std::size_t kSegment = 60;
  // Percent-encoded pieces, one per byte, so that a segment never cuts a %XX triplet.
  std::vector<std::string> pieces;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~';
    pieces.push_back(plain ? std::string(1, c) : std::string{'%', hex[byte >> 4], hex[byte & 0x0F]});
  }
  std::vector<std::string> segments{"UTF-8''"};
  for (const auto& piece : pieces) {
    // The charset mark counts towards the limit: its 7 characters leave room for 17 triplets in
    // the first segment, while later ones hold 20.
    if (segments.back().size() + piece.size() > kSegment) segments.emplace_back();
    segments.back() += piece;
  }
  if (segments.size() == 1) return std::string(name) + "*=" + segments[0];
  std::string out;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i > 0) out += ";\r\n ";
    // Numbers start at 0 and only segment 0 carries the charset mark. The star before "=" marks
    // each segment as percent-encoded.
    out += std::string(name) + "*" + std::to_string(i) + "*=" + segments[i];
  }
  return out;
}

}  // namespace velto::mail
