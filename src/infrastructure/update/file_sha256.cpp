/*
 * Hashes a file block by block, so that memory use stays at one block however long the file is.
 */
#include "infrastructure/update/file_sha256.h"

#include <fstream>
#include <vector>

#include "core/crypto/digest.h"
#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto::update {

std::string file_sha256(const std::filesystem::path& file, std::size_t block_bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw OSError("Не удалось открыть файл: " + text::path_text(file));
  crypto::Digest digest(crypto::DigestKind::sha256);
  std::vector<char> block(block_bytes == 0 ? 4096 : block_bytes);
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually comes up short and sets the fail state, so the count, not the stream
    // state, tells how many bytes to hash.
    if (in.gcount() > 0) digest.update(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw OSError("Ошибка чтения файла: " + text::path_text(file));
  return crypto::to_hex(digest.finish());
}

}  // namespace velto::update
