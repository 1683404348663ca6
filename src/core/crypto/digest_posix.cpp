// OpenSSL's digests and Base64; on Windows digest_windows.cpp does this job.
#ifndef _WIN32

#include <openssl/evp.h>

#include "core/crypto/digest.h"
#include "core/error/error.h"

namespace velto::crypto {

struct Digest::State {
  // The deleter frees the context even when the Digest constructor throws, since `state_` is
  // complete by then.
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), EVP_MD_CTX_free};
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  const EVP_MD* method = kind == DigestKind::md5 ? EVP_md5() : EVP_sha256();
  // EVP_MD_CTX_new gives null when memory runs out, so the context is tested before it is used.
  if (!state_->context || EVP_DigestInit_ex(state_->context.get(), method, nullptr) != 1)
    throw RuntimeError(kind == DigestKind::md5 ? "MD5 недоступен" : "SHA-256 недоступен");
}

Digest::~Digest() = default;

void Digest::update(const void* data, std::size_t size) { EVP_DigestUpdate(state_->context.get(), data, size); }

std::vector<unsigned char> Digest::finish() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context.get(), digest, &length);
  // Only the first `length` bytes are the digest: 16 for MD5, 32 for SHA-256.
  return {digest, digest + length};
}

std::string base64(std::string_view bytes) {
  // Four characters for each started group of three bytes: 4 bytes give 4 * (6 / 3) = 8.
  // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

}  // namespace velto::crypto

#endif
