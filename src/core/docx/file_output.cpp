#include "core/docx/file_output.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "core/error/error.h"
#include "core/text/path_text.h"

namespace velto::docx {
namespace {

bool is_refusal(int code) { return code == EACCES || code == EPERM || code == EROFS || code == EBUSY; }

[[noreturn]] void fail(const std::string& text, int code) {
  if (is_refusal(code)) throw PermissionError(text);
  throw OSError(text);
}

std::FILE* open_for_writing(const std::filesystem::path& path) {
#ifdef _WIN32
  return _wfopen(path.c_str(), L"wb");
#else
  return std::fopen(path.c_str(), "wb");
#endif
}

std::string random_suffix() {
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  return fmt::format("{:012x}", engine() & 0xFFFFFFFFFFFFull);
}

}  // namespace

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  errno = 0;
  std::FILE* file = open_for_writing(path);
  if (!file) {
    const int code = errno;
    fail(fmt::format("Не удалось открыть файл для записи {}: {}", text::path_text(path), std::strerror(code)), code);
  }
  const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  const int write_code = errno;
  const bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) {
    const int code = write_code ? write_code : errno;
    fail(fmt::format("Не удалось записать файл {}: {}", text::path_text(path), std::strerror(code)), code);
  }
}

void write_bytes_atomically(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path name = path.stem();
  name += "_" + random_suffix() + ".tmp";
  name += path.extension();
  const std::filesystem::path temp = path.parent_path() / name;
  try {
    write_bytes(temp, bytes);
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error)
      fail(fmt::format("Не удалось заменить файл {}: {}", text::path_text(path), error.message()), error.value());
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    throw;
  }
}

}  // namespace velto::docx
