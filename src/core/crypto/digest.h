#pragma once
// Message digests and Base64, from the system where it has them: OpenSSL off Windows, the Windows
// cryptography API (bcrypt, crypt32) on it, so that the Windows program needs no OpenSSL of its own.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto::crypto {

enum class DigestKind { md5, sha256 };

// A digest fed in pieces. Fails with a RuntimeError when the system offers no such digest.
class Digest {
 public:
  explicit Digest(DigestKind kind);
  ~Digest();
  Digest(const Digest&) = delete;
  Digest& operator=(const Digest&) = delete;

  void update(const void* data, std::size_t size);
  // The digest of everything fed; the object is used up.
  std::vector<unsigned char> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::vector<unsigned char> digest_of(DigestKind kind, std::string_view bytes);

// Lower-case hexadecimal, two digits a byte.
std::string to_hex(const std::vector<unsigned char>& bytes);

// Base64 of RFC 4648 with padding, on one line.
std::string base64(std::string_view bytes);

}  // namespace velto::crypto
