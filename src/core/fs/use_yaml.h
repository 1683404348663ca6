#pragma once
// Reading and writing the program's YAML files (task files, settings). Files are written in UTF-8:
// block style, keys in the mapping's order, Cyrillic as it is, two-blank indentation, through a
// temporary file and a rename. Old files in CP1251 are still read. The data is a yaml::Node tree
// (core/fs/yaml_node.h): plain data only.

#include <filesystem>
#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/fs/file_io.h"
#include "core/fs/yaml_node.h"

namespace velto::yaml {

// Text that is no valid YAML (the reader's message with line and column).
VELTO_DECLARE_ERROR(YamlError, ValueError);

// The data of a YAML document; an empty document gives null. A tag other than the standard ones
// (str, int, float, bool, null, map, seq) is refused with a YamlError, and so are a NUL in the text,
// nesting deeper than 100 levels, an alias to a node that contains it and aliases that expand far
// beyond the text's own size. Every text of the result is UTF-8 (the escapes \N and \_ give
// U+0085 and U+00A0).
Node parse_yaml(std::string_view text);
// The YAML text of the data, ending with a line break; a text that is not UTF-8 is a YamlError.
std::string dump_yaml(const Node& data);

// The stored data of a file: UTF-8, else CP1251. FileNotFoundError "Файл не найден: {path}" when it is
// not there; ValueError "Не удалось определить кодировку файла {path}" when neither decodes it;
// YamlError "Ошибка чтения файла {path}: {reason}" for bad YAML. An empty file gives null.
Node open_yaml(const std::filesystem::path& path_file);

// Writes the data as the whole new content of the file, creating missing parent folders. `check`, when
// given, looks at the written file before it replaces the old one (see write_file_atomically).
void save_yaml(const std::filesystem::path& path, const Node& data, const fs::WrittenFileCheck& check = {});

// Merges the top-level keys of the mapping `data` into the stored file (or an empty mapping when there
// is none): present keys keep their places, new ones follow in the order of `data`. Either side not
// being a mapping is a TypeError.
void reload_yaml(const std::filesystem::path& path, const Node& data);

// Re-saves a file in UTF-8 after moving it to "<name>.backup"; on failure the backup is moved back
// and the error passes on.
void convert_yaml_to_utf8(const std::filesystem::path& path_file);

}  // namespace velto::yaml
