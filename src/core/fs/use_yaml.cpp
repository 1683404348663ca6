/*
 * Loads, saves, merges and re-encodes YAML files, leaving the YAML syntax to parse_yaml and
 * dump_yaml and the disk work to the fs helpers. Reading picks the encoding from the raw bytes
 * before any parsing, and writing builds the whole text before touching the disk. The merge and
 * the conversion are both a pass through open_yaml followed by save_yaml, so they share its rules
 * on encodings and errors. No state is kept between calls except the logger.
 */
#include "core/fs/use_yaml.h"

#include <fmt/format.h>

#include "core/fs/file.h"
#include "core/fs/file_io.h"
#include "core/fs/os_error.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/text/path_text.h"
#include "core/text/utf8.h"

namespace velto::yaml {
namespace {

const std::shared_ptr<spdlog::logger>& use_yaml_logger() {
  static const auto instance = log::get("velto.core.fs.use_yaml");
  return instance;
}

std::string shown_path(const std::filesystem::path& p) { return text::path_text(p); }

// The data of the decoded text; bad YAML names the file.
Node parse_file_text(std::string_view text, const std::filesystem::path& path_file) {
  try {
    return parse_yaml(text);
  } catch (const YamlError& e) {
    rethrow_as(YamlError(fmt::format("Ошибка чтения файла {}: {}", shown_path(path_file), e.message())));
  }
}

// A file already at `to` is replaced, so a new backup overwrites an earlier one. A failure is
// reported with the path of `from`.
void move_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) fs::throw_os_error(ec, from);
}

}  // namespace

Node open_yaml(const std::filesystem::path& path_file) {
  VLOG_INFO(use_yaml_logger(), "Открытие YAML файла: {}", shown_path(path_file));
  fs::check_file(path_file);
  const std::string bytes = fs::read_file_bytes(path_file);
  // UTF-8 must be tried first: a single-byte code page gives some character for nearly any byte,
  // so UTF-8 Cyrillic would decode as wrong letters. Plain ASCII takes this branch too.
  if (text::is_valid_utf8(bytes)) {
    // Bad YAML in valid UTF-8 fails here and is not retried as CP1251.
    Node data = parse_file_text(bytes, path_file);
    VLOG_DEBUG(use_yaml_logger(), "Файл успешно открыт в UTF-8: {}", shown_path(path_file));
    return data;
  }
  VLOG_DEBUG(use_yaml_logger(), "Ошибка UTF-8, пробуем CP1251: {}", shown_path(path_file));
  std::string decoded;
  try {
    decoded = text::decode_cp1251(bytes);
  } catch (const DecodingError&) {
    VLOG_ERROR(use_yaml_logger(), "Не удалось открыть файл ни в одной из кодировок: {}", shown_path(path_file));
    throw ValueError(fmt::format("Не удалось определить кодировку файла {}", shown_path(path_file)));
  }
  Node data = parse_file_text(decoded, path_file);
  VLOG_DEBUG(use_yaml_logger(), "Файл открыт в CP1251 (старая кодировка): {}", shown_path(path_file));
  return data;
}

void save_yaml(const std::filesystem::path& path, const Node& data, const fs::WrittenFileCheck& check) {
  VLOG_INFO(use_yaml_logger(), "Сохранение YAML файла: {}", shown_path(path));
  // The text is made first, so data that cannot be written throws before a folder is created or
  // the old file is touched.
  const std::string text = dump_yaml(data);
  if (path.has_parent_path()) fs::make_folder(path.parent_path());
  fs::write_file_atomically(path, text, check);
}

void reload_yaml(const std::filesystem::path& path, const Node& data) {
  if (!data.is_mapping()) throw TypeError("Для слияния с файлом YAML нужен словарь");
  std::error_code ec;
  Node stored = std::filesystem::exists(path, ec) ? open_yaml(path) : Node::mapping();
  // An empty file reads as null and is merged into like an empty mapping.
  if (stored.is_null()) stored = Node::mapping();
  if (!stored.is_mapping())
    throw TypeError(fmt::format("Файл YAML {} не содержит словарь верхнего уровня", shown_path(path)));
  // The merge is one level deep: stored {a: {x: 1, y: 2}} with data {a: {x: 3}} becomes {a: {x:
  // 3}}.
  for (const auto& [key, value] : data.entries()) stored.set(key, value);
  save_yaml(path, stored);
}

void convert_yaml_to_utf8(const std::filesystem::path& path_file) {
  VLOG_INFO(use_yaml_logger(), "Конвертация файла в UTF-8: {}", shown_path(path_file));
  std::filesystem::path backup_path = path_file;
  backup_path += ".backup";
  std::error_code ec;
  // The move stands outside the try block: when it fails, there is nothing to restore.
  if (std::filesystem::exists(path_file, ec)) {
    move_replacing(path_file, backup_path);
    VLOG_INFO(use_yaml_logger(), "Создана резервная копия: {}", shown_path(backup_path));
  }
  try {
    save_yaml(path_file, open_yaml(backup_path));
    VLOG_INFO(use_yaml_logger(), "Файл успешно конвертирован в UTF-8: {}", shown_path(path_file));
  } catch (const std::exception& e) {
    // The error_code forms keep a failed restoration from throwing, so the conversion's own error
    // is the one passed on.
    if (std::filesystem::exists(backup_path, ec)) {
      std::filesystem::remove_all(path_file, ec);
      std::filesystem::rename(backup_path, path_file, ec);
    }
    VLOG_ERROR(use_yaml_logger(), "Ошибка конвертации, файл восстановлен: {}", e.what());
    throw;
  }
}

}  // namespace velto::yaml
