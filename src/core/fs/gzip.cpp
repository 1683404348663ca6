/*
 * Packs and unpacks gzip data in memory by running zlib over the whole input and collecting the
 * output in pieces of 64 KB. Both directions count as complete only when zlib reports the end of
 * the stream; other endings are thrown as errors.
 */
#include "core/fs/gzip.h"

#include <zlib.h>

#include <array>

#include "core/error/error.h"

namespace velto::fs {
namespace {

// 15 is the largest window zlib has, 32 KB. Adding 16 makes inflate accept only the gzip format,
// not a bare zlib stream.
constexpr int kGzipWindowBits = 15 + 16;  // zlib's flag for the gzip wrapper
constexpr std::size_t kPiece = 64 * 1024;

}  // namespace

std::string gzip_compress(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw RuntimeError("Не удалось начать сжатие gzip");
  }
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::array<char, kPiece> piece{};
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    // The whole input is supplied at once, hence Z_FINISH from the first call. Z_OK then means the
    // piece filled up and more output is waiting.
    status = deflate(&stream, Z_FINISH);
    out.append(piece.data(), piece.size() - stream.avail_out);
  } while (status == Z_OK || status == Z_BUF_ERROR);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw RuntimeError("Ошибка сжатия gzip");
  return out;
}

std::string gzip_decompress(std::string_view bytes, std::size_t max_bytes) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) throw RuntimeError("Не удалось начать распаковку gzip");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  std::array<char, kPiece> piece{};
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece.data());
    stream.avail_out = static_cast<uInt>(piece.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const std::size_t produced = piece.size() - stream.avail_out;
    // Checked before the append, so `out` never exceeds the limit and the subtraction cannot wrap.
    // With a limit of 100000 and 65536 bytes held, a piece of up to 34464 bytes still fits.
    if (produced > max_bytes - out.size()) {
      inflateEnd(&stream);
      throw ValueError("Распакованные данные gzip больше " + std::to_string(max_bytes) + " байт");
    }
    out.append(piece.data(), produced);
    if (status == Z_OK && produced == 0 && stream.avail_in == 0) break;  // input cut short
  }
  inflateEnd(&stream);
  // Cut-short input also ends here, because its last status is not Z_STREAM_END.
  if (status != Z_STREAM_END) throw ValueError("Повреждённые данные gzip");
  return out;
}

}  // namespace velto::fs
