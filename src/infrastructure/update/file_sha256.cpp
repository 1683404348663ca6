#include "infrastructure/update/file_sha256.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <vector>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto::update {

std::string file_sha256(const std::filesystem::path& file, std::size_t block_bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw OSError("Не удалось открыть файл: " + text::path_text(file));
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) throw RuntimeError("SHA-256 недоступен");
  std::vector<char> block(block_bytes == 0 ? 4096 : block_bytes);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.gcount() > 0) EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw OSError("Ошибка чтения файла: " + text::path_text(file));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

}  // namespace velto::update
