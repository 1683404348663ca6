// The Windows cryptography API's digests (bcrypt) and Base64 (crypt32); elsewhere digest_posix.cpp.
#ifdef _WIN32

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include "core/crypto/digest.h"
#include "core/error/error.h"

namespace velto::crypto {

struct Digest::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // The hash goes before the provider it was created from. Either handle may still be null when
  // the constructor failed halfway.
  ~State() {
    if (hash) BCryptDestroyHash(hash);
    if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
  }
};

Digest::Digest(DigestKind kind) : state_(std::make_unique<State>()) {
  const wchar_t* name = kind == DigestKind::md5 ? BCRYPT_MD5_ALGORITHM : BCRYPT_SHA256_ALGORITHM;
  // A negative NTSTATUS means failure. The hash is created only once the provider is open, and on
  // a throw the State destructor releases whatever was obtained.
  if (BCryptOpenAlgorithmProvider(&state_->algorithm, name, nullptr, 0) < 0 ||
      BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0) < 0)
    throw RuntimeError(kind == DigestKind::md5 ? "MD5 недоступен" : "SHA-256 недоступен");
}

Digest::~Digest() = default;

void Digest::update(const void* data, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
  // BCryptHashData takes a 32-bit length, so larger input goes in pieces of at most 1 GiB: 2.5 GiB
  // is fed as 1, 1 and 0.5.
  while (size > 0) {
    const ULONG piece = static_cast<ULONG>(size > 0x40000000u ? 0x40000000u : size);
    BCryptHashData(state_->hash, bytes, piece, 0);
    bytes += piece;
    size -= piece;
  }
}

std::vector<unsigned char> Digest::finish() {
  DWORD length = 0, written = 0;
  // The provider tells the digest's length, so the buffer fits either kind.
  BCryptGetProperty(state_->algorithm, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&length), sizeof length, &written, 0);
  std::vector<unsigned char> digest(length);
  BCryptFinishHash(state_->hash, digest.data(), length, 0);
  return digest;
}

std::string base64(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto* data = reinterpret_cast<const BYTE*>(bytes.data());
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  DWORD size = 0;
  // With a null buffer the call only reports the size needed, counting the terminating zero; the
  // second call writes the text and sets `size` to the length without it.
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, nullptr, &size))
    throw RuntimeError("Кодирование Base64 недоступно");
  std::string out(size, '\0');
  if (!CryptBinaryToStringA(data, static_cast<DWORD>(bytes.size()), flags, out.data(), &size))
    throw RuntimeError("Кодирование Base64 недоступно");
  out.resize(size);  // without the terminating zero
  return out;
}

}  // namespace velto::crypto

#endif
