/*
 * Hashes a byte string in one pass through `Digest` and spells bytes as hexadecimal text.
 */
#include "core/crypto/digest.h"

namespace velto::crypto {

std::vector<unsigned char> digest_of(DigestKind kind, std::string_view bytes) {
  Digest digest(kind);
  digest.update(bytes.data(), bytes.size());
  return digest.finish();
}

std::string to_hex(const std::vector<unsigned char>& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    // High half first: 0x3F gives "3", then "f".
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 0xF]);
  }
  return hex;
}

}  // namespace velto::crypto
