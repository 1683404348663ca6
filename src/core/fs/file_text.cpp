// Text edits and re-encoding of whole files: replace_in_file and recode_file.
#include <fmt/format.h>

#include "core/error/error.h"
#include "core/fs/file.h"
#include "core/fs/file_io.h"
#include "core/log/log.h"
#include "core/text/repr.h"
#include "core/text/strings.h"

namespace velto::fs {
namespace {

const std::shared_ptr<spdlog::logger>& file_text_logger() {
  static const auto instance = log::get("velto.core.fs.file");
  return instance;
}

// An Error from the read becomes a ValueError with the path and the original message. The original
// kind is not kept, so callers cannot tell a missing file from a refused one by type.
std::string read_or_value_error(const path& file) {
  try {
    return read_file_bytes(file);
  } catch (const Error& e) {
    throw ValueError(fmt::format("Ошибка чтения файла {}: {}", text::path_text(file), e.message()));
  }
}

void write_or_value_error(const path& file, std::string_view bytes) {
  try {
    write_file_atomically(file, bytes);
  } catch (const Error& e) {
    throw ValueError(fmt::format("Ошибка записи файла {}: {}", text::path_text(file), e.message()));
  }
}

// The given encoding first, then UTF-8 and CP1251, each once.
std::vector<std::string> encodings_to_try(std::string_view encoding) {
  // The order matters, since the first encoding that decodes the file wins. "utf-8" gives two
  // candidates, while an encoding that matches neither fallback gives three.
  std::vector<std::string> out{std::string(encoding)};
  for (const char* fallback : {"utf-8", "cp1251"}) {
    bool known = false;
    for (const auto& e : out) known = known || text::same_encoding(e, fallback);
    if (!known) out.emplace_back(fallback);
  }
  return out;
}

// Expects text whose line ends are plain "\n": on Windows an existing "\r\n" would come out as
// "\r\r\n".
std::string platform_line_ends(std::string text) {
#ifdef _WIN32
  return text::replace(text, "\n", "\r\n");
#else
  return text;
#endif
}

}  // namespace

// Reading may fall back to another encoding, but saving uses the requested one. With "utf-8" asked
// for and a file that decodes only as CP1251, the file is UTF-8 afterwards. The file is rewritten
// even when nothing matched.
void replace_in_file(PathArg file, std::string_view find, const TextArg& replacement, long count,
                     std::string_view encoding, text::ErrorMode errors) {
  const path& p = file.path();
  const std::string bytes = read_or_value_error(p);
  const std::vector<std::string> encodings = encodings_to_try(encoding);
  std::string content;
  std::string read_encoding;
  for (const auto& candidate : encodings) {
    try {
      // The caller's error mode is not passed here; it applies to the encoding step below. A
      // DecodingError moves on to the next candidate, while another Error ends the search at once.
      content = text::decode(bytes, candidate);
      read_encoding = candidate;
      break;
    } catch (const DecodingError&) {
      continue;
    } catch (const Error& e) {
      throw ValueError(fmt::format("Ошибка чтения файла {}: {}", text::path_text(p), e.message()));
    }
  }
  if (read_encoding.empty())
    throw ValueError(fmt::format("Не удалось прочитать файл {} ни в одной из кодировок: {}", text::path_text(p),
                                 text::list_text(encodings)));
  VLOG_DEBUG(file_text_logger(), "Файл {} прочитан в кодировке {}", text::path_text(p), read_encoding);

  // The search runs on text with normalised line ends, so `find` has to use those too. The
  // platform's ends are put back last and cover the inserted text as well.
  const std::string changed =
      platform_line_ends(text::replace(text::normalize_newlines(content), find, replacement.text(), count));
  std::string encoded;
  try {
    // The whole result is encoded in memory before the file is touched, so a character the
    // encoding refuses leaves the old contents in place.
    encoded = text::encode(changed, encoding, errors);
  } catch (const Error& e) {
    throw ValueError(fmt::format("Ошибка записи файла {}: {}", text::path_text(p), e.message()));
  }
  write_or_value_error(p, encoded);
  VLOG_INFO(file_text_logger(), "В файле {} заменено {} на {} (прочитан: {}, сохранен: {})", text::path_text(p), find,
            replacement.text(), read_encoding, encoding);
}

// Unlike replace_in_file, this trusts the given source encoding with no fallbacks, uses the error
// mode in both directions and has no line-end step of its own.
void recode_file(PathArg file, std::string_view from_encoding, std::string_view to_encoding, text::ErrorMode errors) {
  const path& p = file.path();
  const std::string bytes = read_or_value_error(p);
  std::string content;
  try {
    content = text::decode(bytes, from_encoding, errors);
  } catch (const DecodingError&) {
    // Passed on unchanged so that callers can still recognise a decoding failure by its type;
    // other errors become a ValueError.
    throw;
  } catch (const Error& e) {
    throw ValueError(
        fmt::format("Ошибка декодирования файла {} ({}): {}", text::path_text(p), from_encoding, e.message()));
  }
  std::string encoded;
  try {
    encoded = text::encode(content, to_encoding, errors);
  } catch (const Error& e) {
    throw ValueError(
        fmt::format("Ошибка кодирования файла {} ({}): {}", text::path_text(p), to_encoding, e.message()));
  }
  write_or_value_error(p, encoded);
  VLOG_INFO(file_text_logger(), "Файл {} перекодирован: {} → {}", text::path_text(p), from_encoding, to_encoding);
}

}  // namespace velto::fs
